#include "robust.h"
