#include "platform/web/script_context.cpp"
#include "platform/web/web_view.cpp"
