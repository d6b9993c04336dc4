/*
 * Passes the command line and the application record to the shell.
 */
#include "app/app_record.h"
#include "shell/app/run.h"

int main(int argc, char** argv) { return shell::app::run(argc, argv, app::photo_app_record()); }
