/*
 * Gives the application its title and once-per-press key rule, then installs the accessibility
 * support.
 */
#include "startup/setup.h"

#include "accessibility/accessible.h"
#include "main/keys.h"
#include "platform/application.h"
#include "platform/dialogs.h"

void SetUpApplication()
{
    SetApplicationTitle(QStringLiteral("Kranolit"));
    TApplication::SetActsOncePerPress(Keys::ActsOncePerPress);
    Accessibility::Install();
}
