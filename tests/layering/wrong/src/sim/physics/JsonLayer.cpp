#include <vector>
#include "json/Json.h"
