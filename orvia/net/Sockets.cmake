# Sockets and HTTP over sockets: TCP connections on standalone asio, TLS through OpenSSL.
list(APPEND ORVIA_NET_SOURCES
  ChunkDecoder.cpp
  HttpGet.cpp
  HttpHeaders.cpp
  HttpPush.cpp
  HttpSock.cpp
  HttpText.cpp
  HttpUrl.cpp
  Message.cpp
  Sock.cpp
  SockService.cpp
  TcpSock.cpp
  WebSocket.cpp
)
list(APPEND ORVIA_NET_DEPS OpenSSL::SSL OpenSSL::Crypto Threads::Threads orvia_runtime orvia_engine)
