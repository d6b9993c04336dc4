#pragma once
// The program's application record.

#include "shell/app_info.h"

namespace app {

const shell::AppInfo& photo_app_record();

}  // namespace app
