/*
 * Both drawing calls end in ExtTextOut, which joins the string with the alignment last set here
 * and the font the measuring context holds at that moment, then passes it on.
 */
#include "device/TextCaptureContext.h"

namespace qdx {

unsigned TextCaptureContext::SetTextAlign(unsigned flags)
{
    const unsigned previous = align_;
    align_ = flags;
    measure_.SetTextAlign(flags);
    return previous;
}

void TextCaptureContext::TextOut(int x, int y, const std::string& text) { ExtTextOut(x, y, 0, nullptr, text, nullptr); }

void TextCaptureContext::ExtTextOut(int x, int y, unsigned, const Rect*, const std::string& text,
                                    const std::vector<int>* advances)
{
    static const TQDXPrintFont kNoStyle{};
    const LogFont font = measure_.CurrentFont();
    // The mask drops the vertical flags, so y goes on unchanged.
    device_.Text(DeviceText{text, static_cast<int>(align_ & (TA_RIGHT | TA_CENTER)), static_cast<long double>(x),
                            static_cast<long double>(y), kNoStyle, font, advances});
}

}  // namespace qdx
