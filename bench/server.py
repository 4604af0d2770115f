"""The loopback picture server: certificates, start and stop, CPU time, bandwidth."""

import http.client
import os
import secrets
import subprocess

BULK_BYTES = 1 << 30


def make_certificates(folder, dns_names=()):
    """A CA and a server certificate for 127.0.0.1, localhost and dns_names; returns (ca, cert, key)."""
    ca, ca_key = os.path.join(folder, "ca.pem"), os.path.join(folder, "ca.key")
    cert, key = os.path.join(folder, "server.pem"), os.path.join(folder, "server.key")
    csr, ext = os.path.join(folder, "server.csr"), os.path.join(folder, "server.ext")
    ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    run = lambda *args: subprocess.run(["openssl", *args], check=True, capture_output=True)
    run("req", "-x509", *ec, "-keyout", ca_key, "-out", ca, "-days", "2",
        "-subj", "/CN=Gleaner benchmark CA",
        "-addext", "basicConstraints=critical,CA:TRUE",
        "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    run("req", *ec, "-keyout", key, "-out", csr, "-subj", "/CN=localhost")
    with open(ext, "w") as f:
        names = "".join(f",DNS:{name}" for name in dns_names)
        f.write(f"subjectAltName=IP:127.0.0.1,DNS:localhost{names}\n"
                "basicConstraints=critical,CA:FALSE\n"
                "keyUsage=critical,digitalSignature\n"
                "extendedKeyUsage=serverAuth\n")
    run("x509", "-req", "-in", csr, "-CA", ca, "-CAkey", ca_key, "-days", "2",
        "-set_serial", str(secrets.randbits(63)), "-extfile", ext, "-out", cert)
    return ca, cert, key


class Server:
    """bench-server serving folder with delay_ms before each picture reply."""

    def __init__(self, binary, folder, delay_ms, cert, key):
        self.process = subprocess.Popen([binary, folder, str(delay_ms), cert, key],
                                        stdout=subprocess.PIPE, text=True)
        self.ports = {}
        for _ in range(2):
            scheme, port = self.process.stdout.readline().split()
            self.ports[scheme] = int(port)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.process.terminate()
        self.process.wait()

    def url(self, scheme, path):
        return f"{scheme}://127.0.0.1:{self.ports[scheme]}/{path}"

    def cpu_seconds(self):
        """The server's own user + system CPU time so far."""
        connection = http.client.HTTPConnection("127.0.0.1", self.ports["http"], timeout=10)
        try:
            connection.request("GET", "/__cpu")
            user, system = connection.getresponse().read().split()
        finally:
            connection.close()
        return (int(user) + int(system)) / 1e6

    def bandwidth(self, scheme, ca, env, tries=3):
        """Bytes per second of one large transfer with curl, best of tries."""
        speeds = []
        for _ in range(tries):
            out = subprocess.run(
                ["curl", "--silent", "--show-error", "--fail", "--cacert", ca, "--output", os.devnull,
                 "--write-out", "%{speed_download}", self.url(scheme, f"__bulk/{BULK_BYTES}")],
                check=True, capture_output=True, text=True, env=env).stdout
            speeds.append(float(out))
        return max(speeds)
