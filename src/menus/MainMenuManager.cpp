#include "menus/MainMenuManager.h"
