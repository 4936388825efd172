#include "find/RecordedTexts.h"

#include "engine/ItemDrawing.h"
#include "engine/TQDXPrintPlug.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "render/RenderState.h"
#include "render/Text.h"
#include "render/TextUtil.h"

#include <cstring>

namespace qdx {

namespace {

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// What a record draws as text, if anything; raises EConvertError where drawing it would.
std::optional<std::string> DrawnText(const std::string& text)
{
    if (text == "@NOVAPAGINA@" || StartsWith(text, "@DESLOCAY@") || StartsWith(text, "@GOTOY@") ||
        StartsWith(text, "@BMP@") || StartsWith(text, "@FORMULARIO@"))
        return std::nullopt;
    if (StartsWith(text, "@LINE@")) {
        if (text.size() > 7) TagFloat(CopyChars(text, 7, 3));
        if (text.size() > 11) TagFloat(CopyChars(text, 10, 3));
        return std::nullopt;
    }
    if (StartsWith(text, "@RECT@")) {
        TagFloat(CopyChars(text, 7, 3));
        TagFloat(CopyChars(text, 10, 3));
        if (text.size() >= 13 && text[12] == '@') TagInt(CopyFrom(text, 14));
        return std::nullopt;
    }
    if (StartsWith(text, "@ZEBR@")) {
        TagInt(CopyChars(text, 7, 2));
        TagInt(CopyChars(text, 9, 3));
        return CopyFrom(text, 12);
    }
    // A setting draws no text; its number is converted as the dispatcher converts it, so that a
    // record the replay fails on fails here too.
    if (const NumberSetting* setting = NumberSettingOf(text)) {
        NumberOfSetting(text, *setting);
        return std::nullopt;
    }
    return text;
}

}  // namespace

RecordedTexts::RecordedTexts(TQDXPrintPlug& plug) : plug_(plug) {}

bool RecordedTexts::RowDrawsPlainly(int row)
{
    if (row < 0 || row >= static_cast<int>(plug_.StyleTable().size())) return false;
    if (rows_.size() != plug_.StyleTable().size()) rows_.assign(plug_.StyleTable().size(), -1);
    signed char& known = rows_[static_cast<std::size_t>(row)];
    if (known < 0) {
        try {
            // A pitch font ("Draft 12cpi") reads its pitch from its name while drawn.
            RenderState probe;
            probe.FCurrentStyle = plug_.Report().StyleOfRow(row, plug_.NormalStyle());
            known = !IsCpiFont(probe) || CpiOfFont(probe) > 0;
        } catch (const EConvertError&) {
            known = 0;
        }
    }
    return known == 1;
}

std::optional<std::vector<std::string>> RecordedTexts::Page(int page)
{
    const int pageCount = plug_.PageCount();
    if (page < 1 || page > pageCount || plug_.ModoMatricial()) return std::nullopt;
    std::vector<std::string> texts;
    bool plain = true;
    try {
        plug_.Report().ForEachItemOfPage(page, [&](std::int64_t, const TQDXPrintItem& item) {
            if (!plain) return;
            // Every record's style row is restored before it is dispatched, drawn or not.
            if (!RowDrawsPlainly(item.StyleIndex)) {
                plain = false;
                return;
            }
            const std::string& recorded = item.Text;
            // Tags and placeholders all start with "@": anything else is drawn as it is.
            if (recorded.find('@') == std::string::npos) {
                texts.push_back(recorded);
                return;
            }
            // Placeholders are filled in before the record is dispatched, tags included, as the
            // preview fills them for page.
            std::optional<std::string> text =
                DrawnText(IsPageSettingOrNumberItem(recorded) ? WithPageNumbers(recorded, page, pageCount) : recorded);
            if (text) texts.push_back(std::move(*text));
        });
    } catch (const EConvertError&) {
        plain = false;
    }
    if (!plain) return std::nullopt;
    return texts;
}

}  // namespace qdx
