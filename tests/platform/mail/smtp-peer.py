#!/usr/bin/python3
"""SMTP peer for the mail tests: aiosmtpd on 127.0.0.1 with STARTTLS and AUTH.

Makes a throwaway CA and a server certificate in --dir, listens on a free port, writes the port to
<dir>/port once it listens, and for each message received writes <dir>/mail-N.eml (as sent) and
<dir>/mail-N.json (decoded by Python's email package; "session" numbers the connection it came
on). Recipients given with --refuse get a 550 reply; --drop N breaks the connection at the N-th
message, which is not stored. Runs until killed or --lifetime ends.
"""
import argparse, asyncio, base64, json, logging, os, socket, ssl, subprocess, sys, time
from email import message_from_bytes, policy
from aiosmtpd.controller import Controller
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def openssl(*args):
    subprocess.run(["openssl", *args], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make_certificates(folder, names):
    ca_key, ca_pem = os.path.join(folder, "ca.key"), os.path.join(folder, "ca.pem")
    key, csr, pem = (os.path.join(folder, n) for n in ("server.key", "server.csr", "server.pem"))
    ext = os.path.join(folder, "server.ext")
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=Test CA",
            "-keyout", ca_key, "-out", ca_pem)
    openssl("req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=" + names[0].split(":", 1)[1],
            "-keyout", key, "-out", csr)
    with open(ext, "w") as f:
        f.write("subjectAltName=" + ",".join(names) + "\n")
    openssl("x509", "-req", "-in", csr, "-CA", ca_pem, "-CAkey", ca_key, "-CAcreateserial",
            "-days", "2", "-extfile", ext, "-out", pem)
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(pem, key)
    return context


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Handler:
    def __init__(self, folder, refused, delay, drop):
        self.folder, self.count, self.refused, self.sessions, self.delay = folder, 0, refused, 0, delay
        self.drop, self.offered = drop, 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address in self.refused:
            return "550 5.1.1 Mailbox unavailable"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        await asyncio.sleep(self.delay)
        self.offered += 1
        if self.offered == self.drop:
            server.transport.abort()
            return "421 4.3.0 Connection lost"
        self.count += 1
        base = os.path.join(self.folder, "mail-%d" % self.count)
        raw = envelope.original_content or envelope.content
        message = message_from_bytes(raw, policy=policy.default)
        body = message.get_body(("plain", "html"))
        if not hasattr(session, "number"):
            self.sessions += 1
            session.number = self.sessions
        summary = {
            "session": session.number,
            "type": message.get_content_type(),
            "texts": {p.get_content_type(): p.get_content() for p in message.walk()
                      if p.get_content_maintype() == "text" and not p.is_attachment()},
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "authenticated": bool(session.authenticated),
            "login": session.auth_data.login.decode() if isinstance(session.auth_data, LoginPassword) else "",
            "mechanism": getattr(session, "mechanism", ""),
            "headers": {k: str(v) for k, v in message.items()},
            "body": body.get_content() if body is not None else "",
            "body_type": body.get_content_type() if body is not None else "",
            "attachments": [{"filename": p.get_filename(), "type": p.get_content_type(),
                             "data": base64.b64encode(p.get_payload(decode=True)).decode()}
                            for p in message.iter_attachments()],
        }
        with open(base + ".eml", "wb") as f:
            f.write(raw)
        with open(base + ".json.tmp", "w", encoding="utf-8") as f:
            json.dump(summary, f, ensure_ascii=False)
        os.rename(base + ".json.tmp", base + ".json")
        return "250 OK"


class DribblingSMTP(SMTP):
    """Once a message has begun (MAIL), writes each reply one byte at a time over `spread`
    seconds: never silent for long, every reply whole in less than a second."""
    spread = 0.0

    async def push(self, status):
        if self.envelope is None or self.envelope.mail_from is None:
            return await super().push(status)
        data = (status if isinstance(status, bytes) else status.encode("ascii")) + b"\r\n"
        for i in range(len(data)):
            self._writer.write(data[i:i + 1])
            await self._writer.drain()
            await asyncio.sleep(self.spread / len(data))


class PeerController(Controller):
    def __init__(self, *args, spread=0.0, **kwargs):
        super().__init__(*args, **kwargs)
        self.spread = spread

    def factory(self):
        if not self.spread:
            return super().factory()
        server = DribblingSMTP(self.handler, **self.SMTP_kwargs)
        server.spread = self.spread
        return server


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--user", default="")
    parser.add_argument("--password", default="")
    parser.add_argument("--no-starttls", action="store_true", help="offer no STARTTLS")
    parser.add_argument("--names", default="IP:127.0.0.1,DNS:localhost",
                        help="subjectAltName entries of the server certificate")
    parser.add_argument("--delay", type=float, default=0, help="seconds to wait before accepting a message")
    parser.add_argument("--drop", type=int, default=0, help="break the connection at that message, unstored")
    parser.add_argument("--refuse", action="append", default=[], help="a recipient to refuse")
    parser.add_argument("--dribble", type=float, default=0,
                        help="seconds each reply takes, a byte at a time, once a message has begun")
    parser.add_argument("--lifetime", type=float, default=120)
    parser.add_argument("--tls-max", choices=["1.1"], help="offer no TLS version above this one")
    args = parser.parse_args()
    logging.getLogger("mail.log").setLevel(logging.ERROR)

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = isinstance(auth_data, LoginPassword) and auth_data.login.decode() == args.user \
            and auth_data.password.decode() == args.password
        session.mechanism = mechanism
        return AuthResult(success=ok, handled=False, auth_data=auth_data if ok else None)

    tls = None if args.no_starttls else make_certificates(args.dir, args.names.split(","))
    if tls is not None and args.tls_max:
        tls.set_ciphers("DEFAULT:@SECLEVEL=0")
        tls.minimum_version = ssl.TLSVersion.TLSv1_1
        tls.maximum_version = ssl.TLSVersion.TLSv1_1
    port = free_port()
    controller = PeerController(Handler(args.dir, set(args.refuse), args.delay, args.drop), hostname="127.0.0.1", port=port, tls_context=tls,
                            require_starttls=tls is not None, authenticator=authenticator,
                            auth_require_tls=True, auth_required=bool(args.user), spread=args.dribble)
    controller.start()
    with open(os.path.join(args.dir, "port.tmp"), "w") as f:
        f.write(str(port))
    os.rename(os.path.join(args.dir, "port.tmp"), os.path.join(args.dir, "port"))
    try:
        time.sleep(args.lifetime)
    finally:
        controller.stop()


if __name__ == "__main__":
    sys.exit(main())
