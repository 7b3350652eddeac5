#!/usr/bin/env python3
"""A service that never answers (silent) or sends one byte every 2 s after its head (trickle).

Writes its port to PORTFILE, and for each connection, once the client has closed it, a line
"held N s" (how long it stayed open) to LOGFILE.
Usage: silent_peer.py silent|trickle PORTFILE LOGFILE
"""
import os
import socket
import sys
import threading
import time

mode, port_file, log_file = sys.argv[1:4]
log_lock = threading.Lock()


def serve(connection):
    opened = time.monotonic()
    try:
        connection.recv(65536)
        if mode == "trickle":
            connection.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nTransfer-Encoding: chunked\r\n\r\n")
            while True:
                time.sleep(2)  # waits-check: allow the pace of a trickling peer is what the test is about
                connection.sendall(b"1\r\nx\r\n")
        else:
            while connection.recv(65536):
                pass
    except OSError:
        pass
    finally:
        connection.close()
        with log_lock, open(log_file, "a") as log:
            log.write("held %.1f s\n" % (time.monotonic() - opened))


listener = socket.socket()
listener.bind(("127.0.0.1", 0))
listener.listen(64)
with open(port_file + ".part", "w") as out:
    out.write(str(listener.getsockname()[1]))
os.replace(port_file + ".part", port_file)
while True:
    client, _ = listener.accept()
    threading.Thread(target=serve, args=(client,), daemon=True).start()
