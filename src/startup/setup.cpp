#include "startup/setup.h"

#include "accessibility/accessible.h"
#include "platform/dialogs.h"

void SetUpApplication()
{
    SetApplicationTitle(QStringLiteral("Kranolit"));
    Accessibility::Install();
}
