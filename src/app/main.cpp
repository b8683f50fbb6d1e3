/*
 * Passes the process arguments to runApplication() and returns its result as the exit status.
 */
#include "app/Application.h"

int main(int argc, char** argv) { return brindlet::runApplication(argc, argv); }
