#include "orvia/netsock/SockService.h"

#include "platform/engine/Log.h"

namespace Orvia
{

SockService& SockService::Get()
{
    static SockService s_Service;
    return s_Service;
}

SockService::SockService() : m_Context(1), m_Work(asio::make_work_guard(m_Context))
{
    // Initialised before this service exists, OpenSSL's own clean-up at exit runs after the
    // service has stopped its thread.
    OPENSSL_init_ssl(0, nullptr);
    m_Thread = std::thread([this] {
        for (;;)
        {
            try
            {
                m_Context.run();
                // The thread's TLS error queue and random generators.
                OPENSSL_thread_stop();
                return;
            }
            catch (const std::exception& e)
            {
                // Completion handlers contain their own failures; this only guards the thread.
                Engine::Log::Error(std::string("Socket I/O thread: ") + e.what());
            }
        }
    });
}

SockService::~SockService()
{
    m_Work.reset();
    m_Context.stop();
    if (m_Thread.joinable())
        m_Thread.join();
}

asio::ssl::context& SockService::GetTlsContext()
{
    std::lock_guard<std::mutex> lock(m_TlsLock);
    if (!m_Tls)
    {
        m_Tls = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_client);
        SSL_CTX_set_min_proto_version(m_Tls->native_handle(), TLS1_2_VERSION);
        asio::error_code ec;
        m_Tls->set_default_verify_paths(ec);
        if (ec)
            Engine::Log::Warning("TLS: the system trust store could not be loaded: " + ec.message());
        m_Tls->set_verify_mode(asio::ssl::verify_peer);
    }
    return *m_Tls;
}

bool SockService::AddTrustedCertificates(const std::string& pemFile)
{
    asio::ssl::context& tls = GetTlsContext();
    std::lock_guard<std::mutex> lock(m_TlsLock);
    asio::error_code ec;
    tls.load_verify_file(pemFile, ec);
    if (ec)
    {
        Engine::Log::Error("TLS: cannot load trusted certificates from " + pemFile + ": " + ec.message());
        return false;
    }
    return true;
}

} // namespace Orvia
