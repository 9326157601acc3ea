#pragma once

class QNetworkReply;

namespace nas {

// Ends a reply that is still under way. A reply that has failed already, or whose head carries a failure status, is
// left to end by itself on the next turns: its failure is on its way from the network thread, and Qt takes an abort
// on top of it as a second failure of the same reply ("this method must only be called once").
void abortUnlessFailing(QNetworkReply* reply);

}  // namespace nas
