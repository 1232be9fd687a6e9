#pragma once
#include "callog/store/call_table_layout.h"
