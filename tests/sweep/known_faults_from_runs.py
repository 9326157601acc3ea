#!/usr/bin/env python3
# Entries for tests/sweep/known_open_faults.cpp from the output of sweep runs made with NAS_SWEEP_LIST=1 (every
# finding on a "SWEEP" line). A finding on four pages or more becomes one entry for every page ("*").
#   NAS_SWEEP_LIST=1 build/tests/sweep_tests --gtest_brief=1 2> run.log; tests/sweep/known_faults_from_runs.py run.log
import sys, collections
rows=[]
for f in sys.argv[1:]:
    for line in open(f, errors='replace'):
        if line.startswith('SWEEP\t'):
            p=line.rstrip('\n').split('\t')
            if len(p) < 9: continue
            _,page,width,lang,scheme,check,widget,text,known=p[:9]
            rows.append((page,int(width),lang,scheme,check,widget,text))
import re as _re
def key(widget):
    parts=widget.split(' > ')
    last=_re.sub(r'[0-9]+$','',parts[-1])
    if len(parts)>1 and not _re.search(r'[0-9]',parts[-2]): return parts[-2]+' > '+last
    return last
pages_of=collections.defaultdict(set)
for r in rows: pages_of[(r[4],key(r[5]))].add(r[0])
entries=collections.OrderedDict()
for page,width,lang,scheme,check,widget,text in rows:
    k=key(widget)
    wide = len(pages_of[(check,k)])>=4
    ek=('*' if wide else page, check, k)
    e=entries.setdefault(ek,{'widths':set(),'schemes':set(),'texts':set()})
    e['widths'].add(width); e['schemes'].add(scheme); e['texts'].add(text)
reasons={
 'contrast':'text colour below the ratio on what is painted behind it',
 'cut':'text wider or taller than the room it is drawn in',
 'ellipsis':'an ellipsis where the text had room, or that keeps almost nothing',
 'overlap':'texts or icons drawn over each other',
 'outside':'part of it past the window (a dialog: wider or taller than the window, or past the screen)',
 'language':'a text still in the language before the switch',
 'small':'a button or field under 24 px',
 'crowded':'an icon over or against another mark of its widget',
 'box':'a text on a box of a fixed page colour',
 'scrollBar':'a classic scroll bar',
 'track':"a slider's track below 3:1",
}
def q(s): return '"'+s.replace('\\','\\\\').replace('"','\\"')+'"'
out=[]
for (page,check,k),e in sorted(entries.items()):
    # Contrast over pictures and counts depends on what has loaded: every width and scheme of the page.
    broad = page=='*' or check=='contrast'
    widths='' if broad or len(e['widths'])==4 else ', '.join(str(w) for w in sorted(e['widths']))
    scheme='' if broad or len(e['schemes'])==2 else list(e['schemes'])[0]
    sample=sorted(e['texts'])[0][:40]
    out.append('        {%s, check::%s, %s, {%s}, %s, %s},' % (q(page), check, q(k), widths, q(scheme), q(reasons[check]+(': "'+sample+'"' if sample else ''))))
print('\n'.join(out))
print(len(out), 'entries from', len(rows), 'findings', file=sys.stderr)
