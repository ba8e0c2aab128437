#include "engine/core/proof_function.h"
