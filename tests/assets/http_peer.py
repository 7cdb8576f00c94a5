# A loopback HTTP(S) peer for the download and post tests. Prints its port, then serves until
# stdin closes (the test ends). Paths: /file/N (N bytes of a pattern), /404, /close (promises
# more than it sends, then closes), /slow (headers, then silence), /endless (a body that never
# ends), POST /echo, POST /endless, POST /500.
import http.server, socketserver, ssl, sys, threading, time

class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def body(self, code, data):
        self.send_response(code)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def endless(self):
        self.send_response(200)
        self.send_header("Content-Length", str(1 << 40))
        self.end_headers()
        block = b"e" * 65536
        try:
            while True:
                self.wfile.write(block)
        except OSError:
            self.close_connection = True

    def do_GET(self):
        if self.path == "/endless":
            self.endless()
        elif self.path.startswith("/file/"):
            n = int(self.path[6:])
            self.body(200, bytes((i * 7) % 251 for i in range(n)))
        elif self.path == "/404":
            self.body(404, b"not here")
        elif self.path == "/close":
            self.send_response(200)
            self.send_header("Content-Length", "100000")
            self.end_headers()
            self.wfile.write(b"x" * 1000)
            self.wfile.flush()
            self.close_connection = True
            self.connection.shutdown(2)
        elif self.path == "/slow":
            self.send_response(200)
            self.send_header("Content-Length", "100")
            self.end_headers()
            self.wfile.write(b"y" * 10)
            self.wfile.flush()
            time.sleep(6)
        else:
            self.body(404, b"")

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        data = self.rfile.read(length)
        if self.path == "/echo":
            self.body(200, data)
        elif self.path == "/endless":
            self.endless()
        else:
            self.body(500, b"server error")

class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True

server = Server(("127.0.0.1", 0), Handler)
if len(sys.argv) > 2:
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(sys.argv[1], sys.argv[2])
    server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
threading.Thread(target=server.serve_forever, daemon=True).start()
sys.stdin.read()
