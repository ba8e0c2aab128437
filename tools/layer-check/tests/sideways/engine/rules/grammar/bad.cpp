#include "engine/dicengine/morph_engine.h"
