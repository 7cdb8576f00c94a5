#pragma once
// Files below one folder, reached so that no name can lead out of it. Names are relative and
// plain ("a/b.txt": no "..", no absolute path). Symbolic links are resolved by the kernel as each
// name is opened and may not leave the folder (openat2 with RESOLVE_BENEATH); where the kernel
// lacks that, names are opened one component at a time and no link is followed at all. Either
// way the check is the opening itself, so a link swapped in meanwhile cannot slip past it.
//
// Failures set errno; a name that would leave the folder gives EXDEV or ELOOP.

#include <cstdint>
#include <span>
#include <string>
#include <sys/types.h>
#include <vector>

namespace Engine
{

class ConfinedFolder
{
public:
    explicit ConfinedFolder(std::string root) : m_Root(std::move(root)) {}
    const std::string& Root() const { return m_Root; }

    // An open descriptor (the caller closes it), or -1. "" names the folder itself.
    int Open(const std::string& relative, int flags, mode_t mode = 0) const;
    // The folder that holds `relative` (made, with the folders above it, when `create`) and the
    // last name in it; -1 when it cannot be reached.
    int OpenParent(const std::string& relative, bool create, std::string& leaf) const;

    // "" on success, else why ("PATH: reason").
    std::string WriteFileAtomic(const std::string& relative, std::span<const uint8_t> bytes) const;
    std::string Append(const std::string& relative, std::span<const uint8_t> bytes) const;
    // Removes a file (or a link, never what it points at), or a folder with `folder`
    // (everything inside it too with `recursive`).
    std::string Remove(const std::string& relative, bool folder, bool recursive) const;

    // Tests: open component by component, as on a kernel without openat2.
    static void ForceStepwiseForTests(bool stepwise);

    std::string PathOf(const std::string& relative) const
    {
        return relative.empty() ? m_Root : m_Root + "/" + relative;
    }

private:
    std::string m_Root;
};

} // namespace Engine
