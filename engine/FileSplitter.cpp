#include "FileSplitter.h"
