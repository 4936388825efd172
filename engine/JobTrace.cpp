/*
 * Turns the observer calls of a running job into lines of the trace file: an item goes out with
 * its alignment and position, followed by its bitmap when its text holds "@BMP@", and band or
 * compression events become three-letter markers.
 */
#include "engine/JobTrace.h"

namespace qdx {

namespace {

// Marker lines of the header (band 1) and footer (band 2) events.
const char* BeginMarker(int band) { return band == 1 ? "ICA" : "IRO"; }
const char* EndMarker(int band) { return band == 1 ? "FCA" : "FRO"; }

}  // namespace

void JobTrace::ItemWritten(const WrittenItem& item)
{
    if (!file_.IsOpen()) return;
    file_.TraceItem(item.text, item.alignment, item.x, item.y);
    // bitmapFiles_ goes along so that a bitmap named again is not written twice.
    if (item.text.find("@BMP@") != std::string::npos) file_.TraceBitmap(item.text, bitmapFiles_);
}

void JobTrace::RecordedStyleChanged(const TQDXPrintFont& style) { file_.TraceStyle(style, compressed_); }

void JobTrace::BandEventBegins(int band) { file_.TraceMarker(BeginMarker(band)); }

void JobTrace::BandEventEnds(int band) { file_.TraceMarker(EndMarker(band)); }

void JobTrace::CompressionSet(bool compressed)
{
    if (file_.IsOpen()) file_.TraceMarker(compressed ? "CMP" : "NCM");
}

}  // namespace qdx
