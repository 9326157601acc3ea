#pragma once

namespace nas::ui {

// True while a widget is painted ahead of showing it, into a throwaway image: its paint event then puts nothing on
// screen, and need only make what its first real paint would otherwise make (a font's glyphs, a cached picture).
bool paintingAhead();

// Marks the paints made while it lives as painted ahead.
class PaintingAhead {
public:
    PaintingAhead();
    ~PaintingAhead();
    PaintingAhead(const PaintingAhead&) = delete;
    PaintingAhead& operator=(const PaintingAhead&) = delete;

private:
    bool _was;
};

}  // namespace nas::ui
