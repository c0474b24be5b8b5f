#!/usr/bin/python3
"""A mail server for the mail tests: takes every message on 127.0.0.1 and saves it.

usage: smtp_sink.py DIR [--mode plain|starttls|tls] [--certs FOLDER] [--user U --password P]
                      [--stall]

Each message goes to DIR as N.eml (the raw bytes) and then N.json (envelope sender,
recipients and the login used). starttls and tls make a certificate for 127.0.0.1 in
FOLDER (default DIR/tls; cert.pem is the one to trust) unless one is there. With a user,
mail is refused until that user has logged in (AUTH LOGIN or PLAIN; over STARTTLS only
after TLS). --stall never answers the message's data, for tests that stop a transfer.
Prints "ready PORT" once it listens, "connect" for each connection and "stalled" when a
message is held; runs until killed.
"""

import argparse
import asyncio
import json
import os
import ssl
import subprocess
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def make_certificate(folder):
    cert, key = os.path.join(folder, "cert.pem"), os.path.join(folder, "key.pem")
    if not os.path.exists(cert):
        os.makedirs(folder, exist_ok=True)
        subprocess.run(
            ["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
             "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost",
             "-keyout", key + ".new", "-out", cert + ".new"],
            check=True, capture_output=True)
        os.replace(key + ".new", key)
        os.replace(cert + ".new", cert)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    return context


class Saver:
    def __init__(self, folder, stall):
        self.folder = folder
        self.stall = stall
        self.count = len([n for n in os.listdir(folder) if n.endswith(".json")])

    async def handle_DATA(self, server, session, envelope):
        if self.stall:
            print("stalled", flush=True)
            await asyncio.sleep(3600)
        self.count += 1
        base = os.path.join(self.folder, str(self.count))
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content or envelope.content)
        login = session.auth_data.login.decode() if session.auth_data else None
        with open(base + ".tmp", "w") as f:
            json.dump({"from": envelope.mail_from, "to": envelope.rcpt_tos, "login": login}, f)
        os.replace(base + ".tmp", base + ".json")
        return "250 OK saved"


def authenticator(user, password):
    def check(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword) and auth_data.login.decode() == user
              and auth_data.password.decode() == password)
        # not "handled": aiosmtpd then answers a failed login with 535 itself
        return AuthResult(success=ok, handled=False, auth_data=auth_data if ok else None)
    return check


async def serve(args):
    loop = asyncio.get_running_loop()
    certs = args.certs or os.path.join(args.dir, "tls")
    tls = make_certificate(certs) if args.mode != "plain" else None
    options = {}
    if args.user:
        options = {"authenticator": authenticator(args.user, args.password),
                   "auth_required": True,
                   # implicit TLS is encrypted already; aiosmtpd only knows STARTTLS as TLS
                   "auth_require_tls": args.mode == "starttls"}
    if args.mode == "starttls":
        options.update(tls_context=tls, require_starttls=True)
    handler = Saver(args.dir, args.stall)
    def connection():
        print("connect", flush=True)
        return SMTP(handler, hostname="sink.test", loop=loop, **options)

    server = await loop.create_server(
        connection,
        "127.0.0.1", 0, ssl=tls if args.mode == "tls" else None)
    print("ready", server.sockets[0].getsockname()[1], flush=True)
    await server.serve_forever()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("dir")
    parser.add_argument("--mode", choices=["plain", "starttls", "tls"], default="plain")
    parser.add_argument("--certs")
    parser.add_argument("--user")
    parser.add_argument("--password", default="")
    parser.add_argument("--stall", action="store_true")
    args = parser.parse_args()
    os.makedirs(args.dir, exist_ok=True)
    try:
        asyncio.run(serve(args))
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
