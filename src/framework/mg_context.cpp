#include "framework/mg_context.h"

MgContext g_mg;
