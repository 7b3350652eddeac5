/* Defines one zero-initialized global and no function, so it compiles on its own. */
int cv_layers_fixture;
