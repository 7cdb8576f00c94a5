/*
 * Runs the file helper and the HTTP downloads and posts for real: files go into the folders the
 * fixture provides, and transfers go to a Python peer on the loopback address. The file tests pin
 * down which paths are accepted and how the others fail. A transfer test starts the peer, puts its
 * port into the URL, makes the request with callbacks and steps frames until one of them reports
 * the end. Stall time, certificate authority and answer cap are static settings of WebRequest, so
 * they outlive a test and have to be put back.
 */
#include "tests/assets/AssetsFixture.h"

#include "orvia/assets/FileHelper.h"
#include "orvia/assets/HttpRequest.h"
#include "orvia/assets/WebRequest.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>

namespace AssetsTest
{
namespace
{

using Orvia::FileHelper;

TEST_F(AssetsFixture, MD5DigestsOfBuffersAndFiles)
{
    const std::pair<std::string, std::string> vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (auto& [text, digest] : vectors)
    {
        // The vector overload hashes the bytes themselves, the string overload takes a path and
        // hashes that file's content. Passing text directly would look for a file of that name.
        EXPECT_EQ(FileHelper::GetMD5Hash(std::vector<uint8_t>(text.begin(), text.end())), digest) << text;
        FileHelper::WriteString("md5.txt", text);
        EXPECT_EQ(FileHelper::GetMD5Hash("md5.txt"), digest) << text;
    }
    EXPECT_EQ(FileHelper::GetMD5Hash("missing.txt"), "");
}

TEST_F(AssetsFixture, FileOperationsInsideTheApplicationsFolders)
{
    EXPECT_EQ(FileHelper::ReadString("none.txt"), std::nullopt);
    EXPECT_EQ(FileHelper::ReadBytes("none.txt"), std::nullopt);
    // Reading a missing file gives nullopt, but its length is 0, so Length cannot tell a missing
    // file from an empty one.
    EXPECT_EQ(FileHelper::Length("none.txt"), 0);
    FileHelper::WriteString("deep/er/a.txt", "héllo");
    EXPECT_EQ(Read("data/deep/er/a.txt"), "héllo") << "no byte-order mark";
    // Five letters make six bytes because é takes two in UTF-8. The path is absolute, which is
    // accepted as long as it lies inside the data folder.
    EXPECT_EQ(FileHelper::Length(Data() + "/deep/er/a.txt"), 6);
    FileHelper::AppendText("new/b.txt", "1");
    FileHelper::AppendText("new/b.txt", "2");
    EXPECT_EQ(FileHelper::ReadString("new/b.txt"), "12");
    EXPECT_TRUE(FileHelper::ExistsDirectory("deep"));
    EXPECT_TRUE(FileHelper::ExistsFile("deep/er/a.txt"));
    FileHelper::DeleteFile("deep/er/a.txt");
    EXPECT_FALSE(FileHelper::ExistsFile("deep/er/a.txt"));
    FileHelper::DeleteDirectory("deep", true);
    EXPECT_FALSE(FileHelper::ExistsDirectory("deep"));

    Write("game/StaticAssets/shipped.txt", "s");
    EXPECT_EQ(FileHelper::ReadString(Static() + "/shipped.txt"), "s");
    EXPECT_THROW(FileHelper::WriteString(Static() + "/shipped.txt", "x"), std::invalid_argument) << "read only";
    // Each path leaves the data folder in another way. Data() + "/../x" starts with the folder but
    // climbs out, and Data() + "X/y" shares its leading characters yet names a sibling, so
    // comparing plain prefixes is not enough. The last one needs the explicit length 3 to keep its
    // zero byte; a C call would see only "a".
    for (const std::string& outside : std::vector<std::string>{"../outside.txt", "/etc/passwd", Data() + "/../x",
                                                               Data() + "X/y", std::string("a\0b", 3)})
    {
        EXPECT_THROW(FileHelper::ReadString(outside), std::invalid_argument) << outside;
        EXPECT_THROW(FileHelper::WriteString(outside, "x"), std::invalid_argument) << outside;
    }
    EXPECT_THROW(FileHelper::DeleteDirectory(Data(), true), std::invalid_argument);
    EXPECT_TRUE(std::filesystem::exists(Data()));
}

TEST_F(AssetsFixture, LinksInsideTheDataFolderCannotLeadOutOfIt)
{
    // A folder and a file outside, reached through links planted in the data folder (and in the
    // shipped folder, read only).
    namespace fs = std::filesystem;
    Write("outside/secret.txt", "secret");
    FileHelper::WriteString("sub/a.txt", "a");
    fs::create_directory_symlink(Root() + "/outside", Data() + "/escape");
    fs::create_symlink(Root() + "/outside/secret.txt", Data() + "/link.txt");
    fs::create_directory_symlink(Root() + "/outside", Data() + "/sub/nested");
    fs::create_directory_symlink(Root() + "/outside", Static() + "/escape");
    // Run after each refused call: the file outside must keep its text, and the folder must hold
    // exactly one entry, so a file or folder created through a link shows up as well.
    auto untouched = [&](const std::string& what) {
        EXPECT_EQ(Read("outside/secret.txt"), "secret") << what;
        EXPECT_EQ(std::distance(fs::directory_iterator(Root() + "/outside"), {}), 1) << what;
    };

    const std::function<void()> refused[] = {
        [] { FileHelper::ReadString("escape/secret.txt"); },
        [] { FileHelper::ReadBytes("link.txt"); },
        [] { FileHelper::ReadString("sub/nested/secret.txt"); },
        [&] { FileHelper::ReadString(Static() + "/escape/secret.txt"); },
        [] { FileHelper::WriteString("escape/new.txt", "x"); },
        [] {
            // The folder "deeper" does not exist, so creating parents before checking the link
            // would already leave a new folder outside.
            FileHelper::WriteBytes("escape/deeper/new.bin", {1, 2});
        },
        [] { FileHelper::AppendText("escape/secret.txt", "more"); },
        [] { FileHelper::AppendText("link.txt", "more"); },
        [] { FileHelper::DeleteFile("escape/secret.txt"); },
        [] { FileHelper::DeleteDirectory("escape", true); },
        [] { FileHelper::Download("http://127.0.0.1:9/x", "escape/dl.bin", {}, {}, {}); },
    };
    for (size_t i = 0; i < std::size(refused); ++i)
    {
        // These paths look fine as text and fail only because of a link, which is a runtime_error.
        // The paths refused by their text alone throw invalid_argument, a logic_error, so callers
        // can tell the two apart.
        EXPECT_THROW(refused[i](), std::runtime_error) << "case " << i;
        untouched("case " + std::to_string(i));
    }
    // Queries through such a link find nothing.
    EXPECT_FALSE(FileHelper::ExistsFile("escape/secret.txt"));
    EXPECT_FALSE(FileHelper::ExistsDirectory("escape"));
    EXPECT_EQ(FileHelper::Length("link.txt"), 0);
    EXPECT_EQ(FileHelper::GetMD5Hash("escape/secret.txt"), "");

    // Writing over a link replaces the link, never what it points at; deleting a folder with a
    // link in it removes the link only.
    FileHelper::WriteString("link.txt", "mine");
    // Reading link.txt was refused above; that it works now shows that a plain file has taken the
    // link's place.
    EXPECT_EQ(FileHelper::ReadString("link.txt"), "mine");
    FileHelper::DeleteDirectory("sub", true);
    EXPECT_FALSE(FileHelper::ExistsDirectory("sub"));
    untouched("after the writes");
}

// The loopback peer, started per test and stopped with it.
class DownloadTest : public AssetsFixture
{
protected:
    // Two seconds let a stalled transfer fail well inside the 15 seconds RunUntil waits, which the
    // 30 restored in TearDown would not. Clearing the authority keeps a certificate trusted by one
    // test out of the next.
    void SetUp() override
    {
        AssetsFixture::SetUp();
        Orvia::WebRequest::SetStallSeconds(2);
        Orvia::WebRequest::SetCertificateAuthorityFile("");
    }
    void TearDown() override
    {
        StopPeer();
        Orvia::WebRequest::SetStallSeconds(30);
        AssetsFixture::TearDown();
    }

    int StartPeer(bool tls = false)
    {
        std::string args;
        if (tls)
        {
            std::string cert = Root() + "/cert.pem", key = Root() + "/key.pem";
            std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -days 1 -keyout " + key +
                               " -out " + cert + " >/dev/null 2>&1";
            EXPECT_EQ(std::system(make.c_str()), 0);
            args = " " + cert + " " + key;
        }
        int in[2], out[2];
        EXPECT_EQ(pipe(in), 0);
        EXPECT_EQ(pipe(out), 0);
        m_Peer = fork();
        if (m_Peer == 0)
        {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[1]);
            close(out[0]);
            std::string script = std::string(ORVIA_SOURCE_DIR) + "/tests/assets/http_peer.py";
            // exec replaces the shell with Python, so m_Peer is the id of the peer itself and the
            // signal in StopPeer reaches it, not a shell in between.
            execlp("sh", "sh", "-c", ("exec python3 " + script + args).c_str(), nullptr);
            // Reached only if the shell cannot be started. _exit ends the child without running
            // the exit handlers or flushing the buffers it copied from the test process.
            _exit(127);
        }
        close(in[0]);
        // The parent must give up its copy of the write end. Otherwise the read loop below would
        // never see the end of the pipe, and a peer that died before printing its port would hang
        // the test.
        close(out[1]);
        m_PeerInput = in[1];
        // The first line is the port; the pipe stays open while the peer runs.
        m_PeerOutput = out[0];
        std::string line;
        char c;
        while (read(m_PeerOutput, &c, 1) == 1 && c != '\n')
            line += c;
        EXPECT_FALSE(line.empty());
        return std::atoi(line.c_str());
    }
    // The guard matters because kill treats 0 as the caller's own process group and -1, the result
    // of a failed fork, as all processes it may signal. waitpid collects the ended child, and
    // resetting m_Peer makes a second call do nothing.
    void StopPeer()
    {
        if (m_Peer <= 0)
            return;
        close(m_PeerInput);
        close(m_PeerOutput);
        kill(m_Peer, SIGTERM);
        waitpid(m_Peer, nullptr, 0);
        m_Peer = 0;
    }

    // Runs frames (real time passes) until done or the limit.
    static void RunUntil(const std::function<bool()>& done, double seconds = 15)
    {
        // Running out of time is not reported, so callers have to check afterwards that the end
        // was reached.
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && std::chrono::steady_clock::now() < end)
        {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // What the callbacks of one download reported; code stays -1 until the error callback runs.
    // The callbacks share ownership of it, so one that comes late still writes to live memory.
    // progressAfterEnd counts progress calls that arrive after completion or error, which must not
    // happen.
    struct Outcome
    {
        bool complete = false;
        bool error = false;
        int64_t code = -1;
        std::string text;
        std::vector<uint64_t> progress;
        int progressAfterEnd = 0;
        bool Ended() const { return complete || error; }
    };

    std::shared_ptr<Outcome> Download(const std::string& url, const std::string& path, const std::string& md5 = "")
    {
        auto o = std::make_shared<Outcome>();
        FileHelper::Download(
            url, path, [o] { o->complete = true; },
            [o](int64_t code, std::string text) {
                o->error = true;
                o->code = code;
                o->text = std::move(text);
            },
            [o](uint64_t bytes) {
                if (o->Ended())
                    ++o->progressAfterEnd;
                o->progress.push_back(bytes);
            },
            md5);
        return o;
    }

    pid_t m_Peer = 0;
    int m_PeerInput = -1;
    int m_PeerOutput = -1;
};

TEST_F(DownloadTest, ALargeFileArrivesWholeWithProgress)
{
    int port = StartPeer();
    auto o = Download("http://127.0.0.1:" + std::to_string(port) + "/file/3000000", "dl/big.bin");
    RunUntil([&] { return o->Ended(); });
    ASSERT_TRUE(o->complete) << o->text;
    EXPECT_EQ(FileHelper::Length("dl/big.bin"), 3000000);
    std::string bytes = Read("data/dl/big.bin");
    // The peer's byte i is i * 7 % 251, so byte 1000 is 7000 % 251 = 223. The cast is needed
    // because 223 is negative where char is signed.
    EXPECT_EQ(uint8_t(bytes[1000]), (1000 * 7) % 251);
    ASSERT_FALSE(o->progress.empty());
    EXPECT_TRUE(std::is_sorted(o->progress.begin(), o->progress.end()));
    EXPECT_EQ(o->progressAfterEnd, 0);
    for (auto& e : std::filesystem::directory_iterator(Data() + "/dl"))
        EXPECT_EQ(e.path().filename(), "big.bin") << "no temporary file left";
}

TEST_F(DownloadTest, FailuresKeepThePreviousFile)
{
    int port = StartPeer();
    std::string base = "http://127.0.0.1:" + std::to_string(port);
    struct Case
    {
        std::string url;
        int64_t code;
        std::string md5;
    };
    // The code is the HTTP status received, not a verdict: a transfer can fail after a 200. The
    // two schemes that are not HTTP end with 0, as no HTTP answer exists.
    const Case cases[] = {
        {base + "/404", 404, ""},      {base + "/close", 200, ""},
        {base + "/slow", 200, ""},     {base + "/file/10", 200, "00000000000000000000000000000000"},
        {"file:///etc/passwd", 0, ""}, {"ftp://127.0.0.1/x", 0, ""},
    };
    for (const Case& c : cases)
    {
        // Written anew for each case, so a case that lost the file cannot affect the ones after
        // it.
        FileHelper::WriteString("dl/keep.txt", "good old file");
        auto o = Download(c.url, "dl/keep.txt", c.md5);
        RunUntil([&] { return o->Ended(); });
        EXPECT_TRUE(o->error) << c.url;
        EXPECT_FALSE(o->complete) << c.url;
        EXPECT_EQ(o->code, c.code) << c.url << ": " << o->text;
        EXPECT_FALSE(o->text.empty()) << c.url;
        EXPECT_EQ(FileHelper::ReadString("dl/keep.txt"), "good old file") << c.url;
        size_t files = 0;
        for (auto& e : std::filesystem::directory_iterator(Data() + "/dl"))
            files += e.is_regular_file();
        EXPECT_EQ(files, 1u) << c.url << ": the temporary file is gone";
    }
}

TEST_F(DownloadTest, CapsAndAFullDiskStopATransferAndKeepThePreviousFile)
{
    int port = StartPeer();
    std::string base = "http://127.0.0.1:" + std::to_string(port);
    auto expectKept = [&](const std::shared_ptr<Outcome>& o, const std::string& why) {
        RunUntil([&] { return o->Ended(); });
        EXPECT_TRUE(o->error) << why;
        EXPECT_NE(o->text.find(why), std::string::npos) << o->text;
        EXPECT_EQ(FileHelper::ReadString("dl/keep.txt"), "good old file") << why;
        size_t files = 0;
        for (auto& e : std::filesystem::directory_iterator(Data() + "/dl"))
            files += e.is_regular_file();
        EXPECT_EQ(files, 1u) << why << ": the temporary file is gone";
    };

    // An endless body against a download's own cap.
    FileHelper::WriteString("dl/keep.txt", "good old file");
    // Calls FileHelper directly because the Download helper of this fixture does not pass on the
    // cap, the last argument.
    auto capped = std::make_shared<Outcome>();
    FileHelper::Download(
        base + "/endless", "dl/keep.txt", [capped] { capped->complete = true; },
        [capped](int64_t, std::string text) {
            capped->error = true;
            capped->text = std::move(text);
        },
        [](uint64_t) {}, "", 200000);
    expectKept(capped, "the download is larger than 200000 bytes");

    // A disk that fills up half way: the file size limit makes every write past 1 MB fail the
    // way a full disk does.
    struct rlimit before
    {
    };
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    struct rlimit small = before;
    // 1 << 20 is 1048576 bytes, well below the 3000000 requested, so the write fails part way.
    // Only the soft limit is lowered, since a process may raise that again up to its hard limit.
    small.rlim_cur = 1 << 20;
    // The default action of SIGXFSZ ends the process; with the signal ignored, the write returns
    // an error instead.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    auto full = Download(base + "/file/3000000", "dl/keep.txt");
    RunUntil([&] { return full->Ended(); });
    // The limit holds for the whole process, so it is lifted before the checks, but only after the
    // wait, so that the transfer runs under it.
    setrlimit(RLIMIT_FSIZE, &before);
    signal(SIGXFSZ, oldHandler);
    expectKept(full, "cannot write " + Data() + "/dl/keep.txt");

    // An endless answer to a post stops at the answer cap.
    Orvia::WebRequest::SetMaxAnswerBytes(100000);
    bool done = false;
    int64_t code = -1;
    std::string body, error;
    Orvia::HttpRequest::Post(base + "/endless", {'x'}, [&](int64_t k, std::string b, std::string e) {
        done = true;
        code = k;
        body = std::move(b);
        error = std::move(e);
    });
    RunUntil([&] { return done; });
    // Restored before the ASSERT, which would leave the test on failure and keep the small cap for
    // later tests.
    Orvia::WebRequest::SetMaxAnswerBytes(Orvia::WebRequest::DefaultMaxAnswerBytes);
    ASSERT_TRUE(done);
    EXPECT_GE(code, 1);
    EXPECT_TRUE(body.empty());
    EXPECT_EQ(error, "the answer is larger than 100000 bytes");
}

TEST_F(DownloadTest, ADigestThatMatchesLetsTheFileIn)
{
    int port = StartPeer();
    std::vector<uint8_t> expected;
    // Rebuilds the peer's answer with the same formula: 0, 7, 14 and so on up to 63, too small for
    // the modulo to change anything.
    for (int i = 0; i < 10; ++i)
        expected.push_back(uint8_t((i * 7) % 251));
    auto o = Download("http://127.0.0.1:" + std::to_string(port) + "/file/10", "dl/ten.bin",
                      FileHelper::GetMD5Hash(expected));
    RunUntil([&] { return o->Ended(); });
    EXPECT_TRUE(o->complete) << o->text;
    EXPECT_EQ(FileHelper::Length("dl/ten.bin"), 10);
}

TEST_F(DownloadTest, ASelfSignedCertificateIsRefused)
{
    int port = StartPeer(true);
    auto o = Download("https://127.0.0.1:" + std::to_string(port) + "/file/10", "dl/tls.bin");
    RunUntil([&] { return o->Ended(); });
    EXPECT_TRUE(o->error);
    EXPECT_FALSE(FileHelper::ExistsFile("dl/tls.bin"));
    // Trusting that certificate makes the same transfer work: the refusal was the verification.
    Orvia::WebRequest::SetCertificateAuthorityFile(Root() + "/cert.pem");
    auto trusted = Download("https://127.0.0.1:" + std::to_string(port) + "/file/10", "dl/tls.bin");
    RunUntil([&] { return trusted->Ended(); });
    EXPECT_TRUE(trusted->complete) << trusted->text;
}

TEST_F(DownloadTest, PostsReportCodesAndBodies)
{
    int port = StartPeer();
    std::string base = "http://127.0.0.1:" + std::to_string(port);
    struct Case
    {
        std::string url;
        int64_t code;
        std::string body;
    };
    // A post reports success as 0, not as 200. An HTTP error gives its status together with the
    // body the server sent, and a connection that cannot be made gives 1 with no body. The bytes 1
    // and 2 in the echo show that the content need not be text.
    const Case cases[] = {
        {base + "/echo", 0, "ping\x01\x02"},
        {base + "/fail", 500, "server error"},
        {"http://127.0.0.1:1/none", 1, ""},
    };
    for (const Case& c : cases)
    {
        bool done = false;
        int64_t code = -1;
        std::string body, error;
        Orvia::HttpRequest::Post(c.url, {'p', 'i', 'n', 'g', 1, 2}, [&](int64_t k, std::string b, std::string e) {
            done = true;
            code = k;
            body = std::move(b);
            error = std::move(e);
        });
        RunUntil([&] { return done; });
        ASSERT_TRUE(done) << c.url;
        EXPECT_EQ(code, c.code) << c.url << ": " << error;
        EXPECT_EQ(body, c.body) << c.url;
        EXPECT_EQ(error.empty(), c.code == 0) << c.url;
    }
}

} // namespace
} // namespace AssetsTest
