# A strict WebSocket server for the handshake tests, built on the websockets library. Listens on
# 127.0.0.1 (ephemeral port), prints "PORT <n>", then "OPEN <protocol or ->" for every handshake it
# accepted. Exits by itself after a minute.
import asyncio
import sys

import websockets

protocols = [p for p in (sys.argv[1] if len(sys.argv) > 1 else "").split(",") if p]


async def handler(ws, path=None):
    print("OPEN", ws.subprotocol or "-", flush=True)
    try:
        await asyncio.wait_for(ws.wait_closed(), 30)
    except Exception:
        pass


async def main():
    async with websockets.serve(handler, "127.0.0.1", 0, subprotocols=protocols or None) as server:
        port = server.sockets[0].getsockname()[1]
        print("PORT", port, flush=True)
        await asyncio.sleep(60)


asyncio.run(main())
