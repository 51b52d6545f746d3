/* A library that is no module: it exports no initModule. */
int notAModule(void) { return 1; }
