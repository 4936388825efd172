#include "../engine/Plug.h"
