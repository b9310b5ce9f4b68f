#!/usr/bin/env python3
"""A flood of connections at the running instance's socket.

    connection_flood.py SOCKET PID WORKDIR

200 clients connect, hold their connections a moment without a word, close
and reconnect, round after round: at least 40 rounds, then until
WORKDIR/flood.stop appears (at most 60 s in all). WORKDIR/flood.started
appears after the tenth round, when the flood is in full swing. Meanwhile the
descriptors of process PID are counted; at the end WORKDIR/flood.figures
holds what was seen, one "name value" a line.
"""
import os
import socket
import sys
import time

path, pid, work = sys.argv[1], int(sys.argv[2]), sys.argv[3]
CLIENTS, HOLD, LONGEST, FEWEST_ROUNDS, STARTED_AFTER = 200, 0.05, 60.0, 40, 10


def descriptors():
    """All of PID's descriptors and those that are sockets; None once it is gone."""
    folder = f"/proc/{pid}/fd"
    try:
        names = os.listdir(folder)
    except OSError:
        return None
    sockets = 0
    for name in names:
        try:
            sockets += os.readlink(os.path.join(folder, name)).startswith("socket:")
        except OSError:
            pass
    return len(names), sockets


before = descriptors()
if before is None:
    sys.exit(f"process {pid} is not running")
figures = {"descriptors_before": before[0], "most_descriptors": before[0], "sockets_before": before[1],
           "most_sockets": before[1], "rounds": 0, "connects": 0, "not_taken": 0}
end = time.monotonic() + LONGEST
def stopped():
    return figures["rounds"] >= FEWEST_ROUNDS and os.path.exists(os.path.join(work, "flood.stop"))


while time.monotonic() < end and not stopped():
    clients = []
    for _ in range(CLIENTS):
        client = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        client.setblocking(False)
        try:
            client.connect(path)
            figures["connects"] += 1
        except OSError:  # the queue is full: the next round tries again
            figures["not_taken"] += 1
        clients.append(client)
    # Count while they are held.
    hold_end = time.monotonic() + HOLD
    while time.monotonic() < hold_end:
        seen = descriptors()
        if seen is None:
            break
        figures["most_descriptors"] = max(figures["most_descriptors"], seen[0])
        figures["most_sockets"] = max(figures["most_sockets"], seen[1])
        time.sleep(0.005)
    for client in clients:
        client.close()
    figures["rounds"] += 1
    if figures["rounds"] == STARTED_AFTER:
        open(os.path.join(work, "flood.started"), "w").close()
    if descriptors() is None:
        break
figures["most_peers_held"] = figures["most_sockets"] - figures["sockets_before"]
with open(os.path.join(work, "flood.figures"), "w") as out:
    for name, value in figures.items():
        out.write(f"{name} {value}\n")
