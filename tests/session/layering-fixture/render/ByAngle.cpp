#include <engine/Plug.h>
