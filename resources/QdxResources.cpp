#include "resources/QdxResources.h"

#include <QtCore/QDir>
#include <QtCore/QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void InitQdxRelResource() { Q_INIT_RESOURCE(qdxrel); }

namespace qdx {

void InitResources()
{
    static const bool done = (InitQdxRelResource(), true);
    (void)done;
}

}  // namespace qdx
