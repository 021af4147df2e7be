// The control classes, registered once by the layer at start.
#include "platform/controls/controls.h"

void RegisterControlClasses() {
    RegisterEditClass();
    RegisterListBoxClass();
}
