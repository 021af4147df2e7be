// Stand-in until the control classes land.
#include "platform/controls/controls.h"

void RegisterControlClasses() {}
