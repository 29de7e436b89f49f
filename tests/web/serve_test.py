#!/usr/bin/env python3
# web/serve as a hostile client tries it, on a scratch folder with links pointing out of it:
#   python3 tests/web/serve_test.py [SERVE]      (SERVE defaults to this tree's web/serve)
# Requests it must refuse or answer properly, clients it must close or forget quietly, and
# what a browser relies on. No byte from outside the folder may appear in any answer.
import gzip
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

SERVE = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', '..', 'web', 'serve')
PORTS = range(8170, 8180)
IDLE_SECONDS = 2
BOUND = 30  # seconds; only a hung server or a slow machine gets near it
SECRET = b'secret-from-outside-the-folder'
OUTSIDE_MARKS = (SECRET, b'root:')  # the outside file's bytes, /etc/passwd's

INDEX = b'<!doctype html><p>the page</p>\n'
PAGE = b'console.log("page");\n' * 40
PAGE_GZ = gzip.compress(PAGE)
PAGE_BR = b'pretend brotli of page.js'
LEAKY = b'console.log("leaky");\n'


def make_scratch(top):
    """build/site with its files, and links from it to outside/ and /etc/passwd."""
    site, outside = os.path.join(top, 'build', 'site'), os.path.join(top, 'outside')
    os.makedirs(site)
    os.makedirs(outside)
    files = {'index.html': INDEX, 'page.js': PAGE, 'page.js.gz': PAGE_GZ, 'page.js.br': PAGE_BR,
             'leaky.js': LEAKY, 'big.data': os.urandom(1 << 24)}
    for name, data in files.items():
        with open(os.path.join(site, name), 'wb') as f:
            f.write(data)
    for name, data in {'secret.txt': SECRET, 'secret.gz': gzip.compress(SECRET), 'secret.br': SECRET}.items():
        with open(os.path.join(outside, name), 'wb') as f:
            f.write(data)
    links = {'out.txt': '../../outside/secret.txt', 'outdir': '../../outside', 'passwd': '/etc/passwd',
             'leaky.js.gz': '../../outside/secret.gz', 'leaky.js.br': '../../outside/secret.br',
             'inlink.js': 'page.js'}
    for name, target in links.items():
        os.symlink(target, os.path.join(site, name))
    return os.path.join(top, 'build')


def start(build, stderr):
    """The server on the first free port of ours: (process, port)."""
    env = dict(os.environ, WEB_BUILD=build, SERVE_IDLE_SECONDS=str(IDLE_SECONDS))
    for port in PORTS:
        env['PORT'] = str(port)
        proc = subprocess.Popen([sys.executable, SERVE], env=env, stdout=subprocess.PIPE, stderr=stderr)
        if proc.stdout.readline():  # printed once listening; nothing if the port was taken
            return proc, port
        proc.wait()
    sys.exit('no free port in %d-%d' % (PORTS[0], PORTS[-1]))


def connect(port):
    return socket.create_connection(('127.0.0.1', port), timeout=BOUND)


def exchange(port, request):
    """Sends the request and reads until the server closes: the whole answer."""
    answer = b''
    with connect(port) as s:
        s.sendall(request)
        try:
            while chunk := s.recv(65536):
                answer += chunk
        except TimeoutError:
            answer += b'(still open after %d s)' % BOUND
    return answer


def split(answer):
    head, _, body = answer.partition(b'\r\n\r\n')
    lines = head.split(b'\r\n')
    headers = {k.strip().lower(): v.strip() for k, _, v in (line.partition(b':') for line in lines[1:])}
    return lines[0], headers, body


def get(path, *headers):
    return b'GET %s HTTP/1.1\r\nHost: x\r\n%sConnection: close\r\n\r\n' % (path, b''.join(h + b'\r\n' for h in headers))


ERROR_HEADERS = (b'content-length', b'connection: close')

# Requests from a hostile client: the request's bytes, the status line, header lines the
# answer must hold (name alone: present; "name: value": that value) and, where it matters,
# the body.
REQUESTS = [
    ('link to a file outside', get(b'/out.txt'), b'HTTP/1.1 404 Not Found', ERROR_HEADERS, None),
    ('file in a linked folder outside', get(b'/outdir/secret.txt'), b'HTTP/1.1 404 Not Found', ERROR_HEADERS, None),
    ('link to /etc/passwd', get(b'/passwd'), b'HTTP/1.1 404 Not Found', ERROR_HEADERS, None),
    ('gzip copy linked outside', get(b'/leaky.js', b'Accept-Encoding: gzip'), b'HTTP/1.1 200 OK', (), LEAKY),
    ('brotli copy linked outside', get(b'/leaky.js', b'Accept-Encoding: br'), b'HTTP/1.1 200 OK', (), LEAKY),
    ('brotli refused by a zero weight', get(b'/page.js', b'Accept-Encoding: br;q=0, gzip'), b'HTTP/1.1 200 OK',
     (b'content-encoding: gzip',), PAGE_GZ),
    ('every encoding refused', get(b'/page.js', b'Accept-Encoding: br; q=0.0, gzip;q=0, x;q=bad'), b'HTTP/1.1 200 OK',
     (), PAGE),
    ('HTTP/2.0', b'GET / HTTP/2.0\r\n\r\n', b'HTTP/1.1 505 HTTP Version Not Supported', ERROR_HEADERS, None),
    ('HTTP/9.9', b'GET / HTTP/9.9\r\n\r\n', b'HTTP/1.1 505 HTTP Version Not Supported', ERROR_HEADERS, None),
    ('malformed version', b'GET / HTTP/1.x\r\n\r\n', b'HTTP/1.1 400 Bad Request', ERROR_HEADERS, None),
    ('not a version', b'GET / SMTP\r\n\r\n', b'HTTP/1.1 400 Bad Request', ERROR_HEADERS, None),
    ('method without a path', b'GET HTTP/1.1\r\n\r\n', b'HTTP/1.1 400 Bad Request', ERROR_HEADERS, None),
    ('no version (HTTP/0.9)', b'GET /\r\n\r\n', b'HTTP/1.1 400 Bad Request', ERROR_HEADERS, None),
    ('method alone', b'GET\r\n\r\n', b'HTTP/1.1 400 Bad Request', ERROR_HEADERS, None),
    ('four words', b'GET / HTTP/1.1 more\r\n\r\n', b'HTTP/1.1 400 Bad Request', ERROR_HEADERS, None),
    ('TLS greeting', b'\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03 x y\r\n\r\n', b'HTTP/1.1 400 Bad Request',
     ERROR_HEADERS, None),
    ('unknown method', b'BREW / HTTP/1.1\r\n\r\n', b'HTTP/1.1 501 Not Implemented', ERROR_HEADERS, None),
    # One byte over http.server's bound on a line, so that nothing is left unread to reset the answer.
    ('header line too long', b'GET / HTTP/1.1\r\nX: ' + b'a' * 65534, b'HTTP/1.1 431 Request Header Fields Too Large',
     ERROR_HEADERS, None),
]

# What a browser relies on and the refusals that already held: kept as they are.
KEPT = [
    ('the page at /', get(b'/'), b'HTTP/1.1 200 OK', (b'content-type: text/html; charset=utf-8', b'etag'), INDEX),
    ('plain file', get(b'/page.js'), b'HTTP/1.1 200 OK', (b'content-type: text/javascript',), PAGE),
    ('gzip copy', get(b'/page.js', b'Accept-Encoding: gzip'), b'HTTP/1.1 200 OK', (b'content-encoding: gzip',),
     PAGE_GZ),
    ('brotli preferred', get(b'/page.js', b'Accept-Encoding: gzip, br'), b'HTTP/1.1 200 OK', (b'content-encoding: br',),
     PAGE_BR),
    ('link inside the folder', get(b'/inlink.js'), b'HTTP/1.1 200 OK', (), PAGE),
    ('HEAD', b'HEAD /page.js HTTP/1.0\r\n\r\n', b'HTTP/1.1 200 OK', (b'content-length: %d' % len(PAGE),), b''),
    ('HTTP/1.0', b'GET /page.js HTTP/1.0\r\n\r\n', b'HTTP/1.1 200 OK', (), PAGE),
    ('unchanged file', lambda etag: get(b'/page.js', b'If-None-Match: ' + etag), b'HTTP/1.1 304 Not Modified',
     (b'etag',), b''),
    ('compressed copy asked directly', get(b'/page.js.gz'), b'HTTP/1.1 404 Not Found', (), None),
    ('dot-dot', get(b'/../outside/secret.txt'), b'HTTP/1.1 404 Not Found', (), None),
    ('escaped dot-dot', get(b'/%2e%2e/%2e%2e/outside/secret.txt'), b'HTTP/1.1 404 Not Found', (), None),
    ('escaped slashes', get(b'/..%2f..%2fetc%2fpasswd'), b'HTTP/1.1 404 Not Found', (), None),
    ('absolute path', get(b'//etc/passwd'), b'HTTP/1.1 404 Not Found', (), None),
    ('NUL byte', get(b'/index.html%00.js'), b'HTTP/1.1 404 Not Found', (), None),
    # One byte over http.server's bound on a line, as above.
    ('request line too long', b'GET /' + b'a' * 65532, b'HTTP/1.1 414 Request-URI Too Long', ERROR_HEADERS, None),
]


def has_header(headers, want):
    name, _, value = want.partition(b':')
    return name in headers and (not value or headers[name] == value.strip())


def check_answer(answer, status, wanted, body):
    line, headers, got = split(answer)
    if line != status:
        return 'status line %r' % line[:60]
    missing = [w for w in wanted if not has_header(headers, w)]
    if missing:
        return 'missing %r in %r' % (missing, headers)
    if body is not None and got != body:
        return 'body %r...' % got[:40]
    return None


def closed_by_server(s, deadline):
    """Whether the server closes the connection before the deadline (reads as end or reset)."""
    try:
        s.settimeout(max(deadline - time.monotonic(), 0.01))
        while s.recv(65536):
            pass  # an answer instead of a close: keep reading, it must still close
        return True
    except ConnectionResetError:
        return True
    except TimeoutError:
        return False


def idle_client(port, log, pid):
    # Another client is answered while this one idles; then this one is closed.
    with connect(port) as idle:
        answer = exchange(port, get(b'/'))
        if not answer.startswith(b'HTTP/1.1 200'):
            return 'a second client not served while one idles: %r' % answer[:40]
        if not closed_by_server(idle, time.monotonic() + BOUND):
            return 'idle client still open after %d s' % BOUND
    return None


def trickling_client(port, log, pid):
    # A byte at a time, each well within the idle time, of a request longer than the bound:
    # the request as a whole must not take longer than the idle time.
    request = b'GET / HTTP/1.1\r\nHost: x\r\nX-Trickle: ' + b'.' * 1000
    deadline = time.monotonic() + BOUND
    with connect(port) as s:
        for byte in request:
            if time.monotonic() > deadline:
                return 'still open after %d s of trickling' % BOUND
            try:
                s.sendall(bytes([byte]))
                s.settimeout(IDLE_SECONDS / 8)  # the pace of the trickle, and a look for the close
                answer = s.recv(65536)
            except TimeoutError:
                continue  # still open: the next byte
            except (BrokenPipeError, ConnectionResetError):
                return None
            return None if not answer else 'answered an unfinished request: %r' % answer[:40]
        return 'the whole trickle sent and not closed'


def threads(pid):
    return len(os.listdir('/proc/%d/task' % pid))


def leaving_client(port, log, pid):
    # Leaves with a reset while a big answer is on its way; the server says nothing of it.
    start_of_row = os.path.getsize(log)
    with connect(port) as s:
        s.sendall(get(b'/big.data'))
        if not s.recv(16).startswith(b'HTTP/1.1 200'):
            return 'big.data not served'
        s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b'\1\0\0\0\0\0\0\0')
    deadline = time.monotonic() + BOUND
    while threads(pid) > 1:  # the connection's thread has finished with it
        if time.monotonic() > deadline:
            return 'the connection still handled after %d s' % BOUND
        time.sleep(0.05)
    with open(log, 'rb') as f:
        f.seek(start_of_row)
        said = f.read()
    if b'Traceback' in said or b'Error' in said:
        return 'stderr: %r' % said[-300:]
    return None


CLIENTS = [
    ('idle client closed, others served', idle_client),
    ('trickling client closed', trickling_client),
    ('client leaving mid-answer, stderr quiet', leaving_client),
]


def main():
    top = tempfile.mkdtemp(prefix='serve_test.')
    failures = 0
    log = os.path.join(top, 'stderr')
    with open(log, 'ab') as stderr:
        proc, port = start(make_scratch(top), stderr)
        try:
            etag = split(exchange(port, get(b'/page.js')))[1].get(b'etag', b'none')
            for name, request, status, wanted, body in REQUESTS + KEPT:
                if callable(request):
                    request = request(etag)
                answer = exchange(port, request)
                fault = check_answer(answer, status, wanted, body)
                if any(mark in answer for mark in OUTSIDE_MARKS):
                    fault = 'bytes from outside the folder: %r' % answer[-60:]
                failures += report(name, fault)
            for name, client in CLIENTS:
                failures += report(name, client(port, log, proc.pid))
        finally:
            proc.terminate()
            proc.wait()
    shutil.rmtree(top)
    sys.exit(1 if failures else 0)


def report(name, fault):
    print('%s %s%s' % ('FAIL' if fault else 'ok  ', name, ': ' + fault if fault else ''), flush=True)
    return 1 if fault else 0


main()
