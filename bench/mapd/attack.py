#!/usr/bin/env python3
"""The map service's latency under a mixed attack, beside its normal latency of the same run.

Starts dovrel-mapd on a free loopback port, times map requests on one kept-alive connection
(normal), also with curl (the application's HTTP library) when it is installed, then again while
150 connections send nothing and 20 send a header line every 3 s (reopened when the service
closes them, from ten loopback addresses), and reports the median, the 99th percentile and the
service's resident memory: its own, its mapped files' pages (the map data, the program and its
libraries), and its peak.

usage: bench/mapd/attack.py [DOVREL_MAPD] [--data DIR] [--requests N]
"""
import argparse
import http.client
import selectors
import shutil
import socket
import subprocess
import threading
import time

QUERY = ("/maps/api/staticmap?center=48.858258,2.295202&zoom=18&size=512x512&scale=1"
         "&maptype=roadmap&markers=icon:%7Csize:mid%7Ccolor:red%7Clabel:S%7C48.858258,2.295202"
         "&path=weight:5%7Ccolor:red%7Cgeodesic:true%7C48.858258,2.295202%7C0.000000,19.200001"
         "&key=bench-key")
IDLE, SLOW, ADDRESSES = 150, 20, 10


def memory_mb(pid):
    """The service's own memory, the pages of its mapped files (the map data), its peak."""
    fields = {}
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            name, _, value = line.partition(":")
            fields[name] = value.strip()
    return tuple(int(fields[name].split()[0]) / 1024 for name in ("RssAnon", "RssFile", "VmHWM"))


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(share * len(ordered)))]


def timed_requests(port, count, pause):
    """Latencies in ms of `count` requests on one kept-alive connection, and the failures."""
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
    latencies, failures = [], 0
    for _ in range(count):
        start = time.perf_counter()
        try:
            connection.request("GET", QUERY)
            response = connection.getresponse()
            response.read()
            if response.status != 200:
                failures += 1
        except (OSError, http.client.HTTPException):
            failures += 1
            connection.close()
            connection = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
        latencies.append((time.perf_counter() - start) * 1000)
        time.sleep(pause)
    connection.close()
    return latencies, failures


def curl_requests(port, count):
    """The same with libcurl (the application's client), in one curl run on one connection."""
    arguments = ["curl", "-s", "-m", "30", "-w", "%{http_code} %{time_total}\n"]
    for _ in range(count):
        arguments += [f"http://127.0.0.1:{port}{QUERY}", "-o", "/dev/null"]
    lines = subprocess.run(arguments, capture_output=True, text=True).stdout.split()
    codes, times = lines[0::2], lines[1::2]
    return [float(t) * 1000 for t in times], sum(code != "200" for code in codes)


class Attack:
    """The idle and slow connections, each reopened as soon as the service closes it."""

    def __init__(self, port):
        self.port = port
        self.selector = selectors.DefaultSelector()
        self.stopping = False
        self.reopened = 0
        self.thread = threading.Thread(target=self.run)

    def open(self, index):
        sock = socket.socket()
        sock.bind((f"127.0.1.{1 + index % ADDRESSES}", 0))
        sock.connect(("127.0.0.1", self.port))
        sock.setblocking(False)
        slow = index >= IDLE
        if slow:
            sock.send(b"GET / HTTP/1.1\r\nHost: bench\r\n")
        self.selector.register(sock, selectors.EVENT_READ, (index, slow))

    def run(self):
        for index in range(IDLE + SLOW):
            self.open(index)
        next_line = time.monotonic() + 3
        while not self.stopping:
            for key, _ in self.selector.select(timeout=0.2):
                try:
                    data = key.fileobj.recv(65536)
                except OSError:
                    data = b""
                if not data:
                    self.selector.unregister(key.fileobj)
                    key.fileobj.close()
                    self.reopened += 1
                    self.open(key.data[0])
            if time.monotonic() >= next_line:
                next_line += 3
                for key in list(self.selector.get_map().values()):
                    if key.data[1]:
                        try:
                            key.fileobj.send(b"X-Slow: 1\r\n")
                        except OSError:
                            pass
        for key in list(self.selector.get_map().values()):
            key.fileobj.close()

    def __enter__(self):
        self.thread.start()
        time.sleep(1)  # every connection open
        return self

    def __exit__(self, *_):
        self.stopping = True
        self.thread.join()


def report(name, latencies, failures, memory):
    print(f"{name:30} {percentile(latencies, 0.5):8.2f} {percentile(latencies, 0.99):8.2f} "
          f"{failures:7d} {memory[0]:8.1f} {memory[1]:8.1f} {memory[2]:8.1f}", flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mapd", nargs="?", default="build/release/mapserver/dovrel-mapd")
    parser.add_argument("--data", default="build/map-data")
    parser.add_argument("--requests", type=int, default=300)
    args = parser.parse_args()
    service = subprocess.Popen(
        [args.mapd, "--port", "0", "--key", "bench-key", "--data", args.data],
        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        port = int(service.stdout.readline().rsplit(":", 1)[1])
        timed_requests(port, 20, 0)  # warm: the data's pages in memory
        print(f"{'':30} {'p50 ms':>8} {'p99 ms':>8} {'failed':>7} {'own MB':>8} {'files MB':>8} "
              f"{'peak MB':>8}")
        normal, failures = timed_requests(port, args.requests, 0.05)
        report("normal (reference)", normal, failures, memory_mb(service.pid))
        if shutil.which("curl"):
            report("normal, curl", *curl_requests(port, args.requests), memory_mb(service.pid))
        with Attack(port) as attack:
            attacked, failures = timed_requests(port, args.requests, 0.05)
            report(f"{IDLE} idle + {SLOW} slow connections", attacked, failures,
                   memory_mb(service.pid))
            if shutil.which("curl"):
                report("the same, curl", *curl_requests(port, args.requests),
                       memory_mb(service.pid))
        print(f"attack connections closed by the service and reopened: {attack.reopened}")
    finally:
        service.terminate()
        service.wait()


if __name__ == "__main__":
    main()
