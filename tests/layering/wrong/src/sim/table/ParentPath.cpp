#include "../../json/Json.h"
