#include "platform/render/render.h"
