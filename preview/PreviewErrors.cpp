/*
 * Turns a failed command into an error box. The exception and no-message forms both end in the
 * string form, which does nothing without a dialogs object; an EAbort stops before reaching it.
 */
#include "preview/PreviewErrors.h"

#include "platform/Dialogs.h"
#include "platform/Errors.h"

#include "platform/qtwidgets/QtDialogs.h"

namespace qdx {

void ShowPreviewError(Dialogs* dialogs, const std::exception& error)
{
    if (dynamic_cast<const EAbort*>(&error)) return;
    ShowPreviewError(dialogs, std::string(error.what()));
}

void ShowPreviewError(Dialogs* dialogs, const std::string& message)
{
    if (!dialogs) return;
    dialogs->MessageBox(message, ApplicationTitle().toStdString(), MessageIcon::Error);
}

void ShowPreviewError(Dialogs* dialogs) { ShowPreviewError(dialogs, std::string(kUnexpectedPreviewError)); }

}  // namespace qdx
