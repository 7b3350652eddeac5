# Writes the command reference (docs/host-commands.md) into a C++ source as one string, which the
# host's `help` reads. Run as: cmake -DIN=MARKDOWN -DOUT=SOURCE -P embed_reference.cmake
file(READ ${IN} text)
string(FIND "${text}" ")cvref\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${IN} holds the string's closing mark )cvref\"")
endif()
file(WRITE ${OUT}.new "// Made from docs/host-commands.md at build time: edit that file.\n#include \"app/command_help.h\"\n\nconst char* host::commandReferenceText() {\n    return R\"cvref(${text})cvref\";\n}\n")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
