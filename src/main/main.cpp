#include "Engine_Main.h"

#include <string>

// The command-line text handed on is the arguments after the program name,
// separated by spaces; nothing reads it.
int main(int argc, char** argv)
{
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            commandLine += ' ';
        commandLine += argv[i];
    }
    return EngineMain(commandLine.c_str());
}
