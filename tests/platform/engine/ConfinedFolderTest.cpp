// Names below a folder that no link can lead out of, with the kernel's check and without it.
#include "platform/engine/ConfinedFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using Engine::ConfinedFolder;
namespace fs = std::filesystem;

namespace
{

// Runs the same expectations twice: true forces the stepwise walk, false leaves the folder free to
// use the kernel's check. A difference in behaviour between the two ways shows up as a failure in
// one variant only.
class ConfinedFolderTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        ConfinedFolder::ForceStepwiseForTests(GetParam());
        // The process id and the parameter keep parallel runs and the two variants apart.
        // Leftovers under the same name are removed before the tree is built.
        m_Dir = fs::temp_directory_path() /
                ("orvia-confined-" + std::to_string(::getpid()) + "-" + std::to_string(GetParam()));
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir / "root" / "sub");
        fs::create_directories(m_Dir / "outside");
        std::ofstream(m_Dir / "outside" / "secret") << "secret";
        std::ofstream(m_Dir / "root" / "sub" / "plain") << "plain";
        fs::create_directory_symlink(m_Dir / "outside", m_Dir / "root" / "escape");
        fs::create_symlink(m_Dir / "outside" / "secret", m_Dir / "root" / "sub" / "link");
        // A relative target is resolved from the folder that holds the link, so from root/sub the
        // two steps up end beside root, in outside.
        fs::create_symlink("../../outside/secret", m_Dir / "root" / "sub" / "relative");
    }
    void TearDown() override
    {
        // The switch is static and outlives the test, so it has to be set back for the tests that
        // run later.
        ConfinedFolder::ForceStepwiseForTests(false);
        fs::remove_all(m_Dir);
    }
    ConfinedFolder Folder() const { return ConfinedFolder((m_Dir / "root").string()); }
    std::string Secret() const
    {
        std::ifstream in(m_Dir / "outside" / "secret");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path m_Dir;
};

TEST_P(ConfinedFolderTest, NoNameLeadsOutButPlainNamesWork)
{
    ConfinedFolder folder = Folder();
    int fd = folder.Open("sub/plain", O_RDONLY);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    ::close(fd);
    for (const char* name :
         {"escape/secret", "sub/link", "sub/relative", "../outside/secret", "/etc/passwd", "sub/../../outside/secret"})
    {
        // Clearing errno keeps a value from an earlier call from passing the check below. Either
        // code is accepted: EXDEV for a path that would leave the folder, ELOOP for a link met on
        // the way.
        errno = 0;
        fd = folder.Open(name, O_RDONLY);
        EXPECT_LT(fd, 0) << name;
        EXPECT_TRUE(errno == EXDEV || errno == ELOOP) << name << ": " << std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
    }
    std::string leaf;
    EXPECT_LT(folder.OpenParent("escape/new", true, leaf), 0);
    EXPECT_LT(folder.OpenParent("escape/deeper/new", true, leaf), 0);
    // The refusal has to come before any missing folder is made, or "deeper" would now exist on
    // the far side of the link.
    EXPECT_FALSE(fs::exists(m_Dir / "outside" / "deeper"));

    // Writes and removals touch the links themselves, never what they point at.
    const uint8_t bytes[] = {'n', 'e', 'w'};
    EXPECT_NE(folder.WriteFileAtomic("escape/secret", bytes), "");
    // An append would have to write into the link's target, so it is refused. The atomic write to
    // the same name succeeds because it replaces the link itself with a new file.
    EXPECT_NE(folder.Append("sub/link", bytes), "");
    EXPECT_EQ(folder.WriteFileAtomic("sub/link", bytes), "");
    EXPECT_FALSE(fs::is_symlink(m_Dir / "root" / "sub" / "link"));
    EXPECT_EQ(folder.WriteFileAtomic("made/on/the/way", bytes), "");
    EXPECT_TRUE(fs::is_regular_file(m_Dir / "root" / "made" / "on" / "the" / "way"));
    EXPECT_NE(folder.Remove("escape/secret", false, false), "");
    EXPECT_EQ(folder.Remove("escape", false, false), "") << "the link itself goes";
    fs::create_directory_symlink(m_Dir / "outside", m_Dir / "root" / "sub" / "nested");
    // At this point sub holds two links that lead out, one to a file and one to a folder. A
    // recursive removal that followed the folder link would empty outside.
    EXPECT_EQ(folder.Remove("sub", true, true), "");
    EXPECT_FALSE(fs::exists(m_Dir / "root" / "sub"));
    EXPECT_EQ(Secret(), "secret");
    // One entry means that the secret is still there and that nothing was added beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_Dir / "outside"), {}), 1);
}

INSTANTIATE_TEST_SUITE_P(KernelCheckAndStepwise, ConfinedFolderTest, ::testing::Bool());

} // namespace
