#include "FileLayer.h"
