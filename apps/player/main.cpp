/*
 * Turns the command line into options and hands them to RunGame, whose result becomes the exit
 * code; a command line that fails to parse exits with 2 before RunGame is reached.
 */
#include "apps/player/Player.h"
#include "apps/player/PlayerOptions.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = Orvia::Player::PlayerOptions::Parse(args, error);
    if (!options)
    {
        std::fprintf(stderr, "orvia-player: %s\n%s", error.c_str(), Orvia::Player::PlayerOptions::Usage());
        return 2;
    }
    if (options->help)
    {
        std::fputs(Orvia::Player::PlayerOptions::Usage(), stdout);
        return 0;
    }
    return Orvia::Player::RunGame(*options);
}
