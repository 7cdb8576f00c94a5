#pragma once
// The exit code a script asked for when it quit (Engine.Application.Quit(code)), read by the
// player after the frame loop stops. 0 unless a script gave one.

namespace Engine
{

class ApplicationQuit
{
public:
    static int GetExitCode() { return s_ExitCode; }
    static void SetExitCode(int code) { s_ExitCode = code; }

private:
    static inline int s_ExitCode = 0;
};

} // namespace Engine
