// The page transform: how the rules lay a page's printer pixels out on the device it is drawn
// onto. It travels with every drawing of a page (a replay onto a device) and with every item a
// job draws, so that no rule asks which output is on.
#pragma once

namespace qdx {

struct PageTransform {
    // Printer pixels per output pixel: 1 draws at the printer's own resolution.
    long double zoom = 1;
    // When above 0, the zoom is the one that makes the page this many output pixels wide (the
    // page width of a window), taken from the page's size as each item is drawn.
    int fitWidth = 0;
    // Output pixels added to every position: where the page's corner lies on the device.
    long double originX = 0;
    long double originY = 0;
    // A printer draws the items: fonts are made at the printer's own size, and rectangles and
    // zebra bands keep it whatever the zoom.
    bool printer = false;
    // A view of the page: lines, bitmaps and the characters spread over the printed width follow
    // the zoom too. Reports have always been laid out so; items drawn while a job is written keep
    // them at the printer's size.
    bool view = false;
    // Items drawn as a job writes them: the current line passing the body's bottom breaks the
    // page (with ControlePagina).
    bool writing = false;

    // A page shown or exported at zoom (printer pixels per output pixel): everything follows it.
    static PageTransform View(long double zoom)
    {
        PageTransform t;
        t.zoom = zoom;
        t.view = true;
        return t;
    }
    // A page drawn by a printer at its own resolution.
    static PageTransform Printer()
    {
        PageTransform t;
        t.printer = true;
        return t;
    }
    // The same transform with its page's corner at (x, y) output pixels.
    PageTransform At(long double x, long double y) const
    {
        PageTransform t = *this;
        t.originX = x;
        t.originY = y;
        return t;
    }
};

}  // namespace qdx
