#!/usr/bin/python3
"""A real SMTP server (aiosmtpd) on 127.0.0.1 for the mail tests.

Prints its port on the first line of stdout, then serves until it is ended.
Every login attempt and every accepted message is appended to --log as one
line of tab-separated fields, each "name=value" with the value in hex:
  auth   login password tls ok
  mail   from rcpt tls subject body raw
Subject and body are decoded by Python's email package.
"""
import argparse
import asyncio
import email
import email.policy
import logging
import ssl
import warnings

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--mode", required=True,
                   choices=["starttls", "implicit", "plain", "stall", "close-in-data"])
    p.add_argument("--cert")
    p.add_argument("--key")
    p.add_argument("--log", required=True)
    p.add_argument("--login", default="user")
    p.add_argument("--password", default="secret")
    p.add_argument("--reject-rcpt", default="")
    p.add_argument("--only-mechanism", default="", help="offer this AUTH mechanism alone")
    args = p.parse_args()
    # The plain mode's warning and the deprecation notices are expected.
    warnings.simplefilter("ignore")
    logging.disable(logging.CRITICAL)

    log = open(args.log, "ab", buffering=0)

    def record(kind, **fields):
        parts = [kind] + ["%s=%s" % (k, (v if isinstance(v, bytes) else str(v).encode()).hex())
                          for k, v in fields.items()]
        log.write(("\t".join(parts) + "\n").encode())

    def is_tls(server, session):
        if session.ssl is not None:
            return True
        t = server.transport
        return t is not None and t.get_extra_info("ssl_object") is not None

    def authenticator(server, session, envelope, mechanism, auth_data):
        login = password = b""
        if isinstance(auth_data, LoginPassword):
            login, password = auth_data.login, auth_data.password
        ok = login == args.login.encode() and password == args.password.encode()
        record("auth", login=login, password=password, tls=int(is_tls(server, session)),
               ok=int(ok), mechanism=mechanism)
        # handled=False: aiosmtpd answers a failed login with 535 itself.
        return AuthResult(success=ok, handled=False)

    class Handler:
        async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
            if args.reject_rcpt and address == args.reject_rcpt:
                return "550 5.1.1 No such user"
            envelope.rcpt_tos.append(address)
            return "250 OK"

        async def handle_DATA(self, server, session, envelope):
            if args.mode == "close-in-data":
                server.transport.close()
                return "421 closing"
            raw = envelope.original_content or b""
            msg = email.message_from_bytes(raw, policy=email.policy.default)
            body = msg.get_content() if not msg.is_multipart() else ""
            record("mail", sender=envelope.mail_from, rcpt=",".join(envelope.rcpt_tos),
                   tls=int(is_tls(server, session)), subject=str(msg["subject"] or ""),
                   body=body, raw=raw)
            return "250 OK"

    context = None
    if args.cert:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)

    if args.mode == "stall":
        async def stall(reader, writer):
            writer.write(b"220 127.0.0.1 ESMTP\r\n")
            await writer.drain()
            await asyncio.sleep(3600)
        server = loop.run_until_complete(asyncio.start_server(stall, "127.0.0.1", 0))
    else:
        def factory():
            common = dict(authenticator=authenticator, auth_required=True,
                          hostname="127.0.0.1", loop=loop)
            if args.only_mechanism:
                others = {"LOGIN", "PLAIN"} - {args.only_mechanism}
                common["auth_exclude_mechanism"] = others
            if args.mode == "starttls":
                return SMTP(Handler(), tls_context=context, require_starttls=True,
                            auth_require_tls=True, **common)
            # Implicit TLS is invisible to aiosmtpd; a plain server offers
            # AUTH without TLS so that a client that would send it can.
            return SMTP(Handler(), auth_require_tls=False, **common)
        server = loop.run_until_complete(loop.create_server(
            factory, "127.0.0.1", 0, ssl=context if args.mode == "implicit" else None))

    print(server.sockets[0].getsockname()[1], flush=True)
    try:
        loop.run_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
