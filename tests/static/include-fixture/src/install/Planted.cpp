// An engine file that reaches up into the start-up: the include check must name it.
#include "app/InstallLog.h"
