#!/usr/bin/env python3
"""A plain SSDP/SOAP control point beside the app in the DLNA sandbox.

  upnp-watch.py --bind ADDRESS --log FILE --ready FILE [--name FRIENDLY_NAME] [--once]

Finds the media renderer (the one with that friendly name, else the first that answers), then
touches the ready file (and with --once ends there) and, until it is stopped, asks the renderer
every 0.2 s for its transport state (GetTransportInfo), what it was given (GetMediaInfo) and the
duration it read from what it fetched (GetPositionInfo). Each change is written to the log as a line:

  renderer transport: AVTransportURI: URI
  renderer transport: TransportState: PLAYING
  renderer transport: CurrentTrackDuration: 0:00:20

For each new address it also asks the address itself, as a renderer would, and writes
  address: HEAD 200 Content-Type audio/wav; GET bytes=0-1 206 Content-Type audio/wav; metadata audio/wav
and browses every media server on the network whose address is the address's host (the app's own
while it serves a cast): its ConnectionManager's GetProtocolInfo and its ContentDirectory's
BrowseMetadata and BrowseDirectChildren of the root, written as "media server: ..." lines.
"""
import argparse
import html
import http.client
import os
import re
import signal
import socket
import sys
import time
import urllib.parse
import xml.etree.ElementTree as ET

SSDP = ("239.255.255.250", 1900)
# The limit of each wait for a device's answer: a renderer or media server on a crowded machine
# answers late, and only one that does not answer at all fails what the test reads.
HANG_LIMIT = 60
AVT = "urn:schemas-upnp-org:service:AVTransport:"
CDS = "urn:schemas-upnp-org:service:ContentDirectory:"
CMS = "urn:schemas-upnp-org:service:ConnectionManager:"
TIMEOUT = HANG_LIMIT


def search(bind, target, wait=1.5):
    """Locations of the devices that answer an M-SEARCH for `target`."""
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_IF, socket.inet_aton(bind))
    sock.bind((bind, 0))
    sock.settimeout(0.3)
    message = ("M-SEARCH * HTTP/1.1\r\nHOST: 239.255.255.250:1900\r\nMAN: \"ssdp:discover\"\r\nMX: 1\r\n"
               "ST: %s\r\n\r\n" % target).encode()
    sock.sendto(message, SSDP)
    found = []
    end = time.monotonic() + wait
    while time.monotonic() < end:
        try:
            answer = sock.recv(4096).decode("utf-8", "replace")
        except socket.timeout:
            continue
        match = re.search(r"^location:\s*(\S+)", answer, re.I | re.M)
        if match and match.group(1) not in found:
            found.append(match.group(1))
    sock.close()
    return found


def request(method, url, body=None, headers=None):
    parts = urllib.parse.urlsplit(url)
    connection = http.client.HTTPConnection(parts.hostname, parts.port or 80, timeout=TIMEOUT)
    path = parts.path + ("?" + parts.query if parts.query else "")
    connection.request(method, path or "/", body=body, headers=headers or {})
    response = connection.getresponse()
    data = response.read() if method != "HEAD" else b""
    connection.close()
    return response.status, response.getheader("Content-Type", "(none)"), data


def local(tag):
    return tag.rsplit("}", 1)[-1]


def describe(location):
    """(friendly name, {service type without its version: (service type, control address)}) of the
    first device of a description."""
    status, _, body = request("GET", location)
    if status != 200:
        return None, {}
    root = ET.fromstring(body)
    base = location
    name, services = None, {}
    for element in root.iter():
        if local(element.tag) == "URLBase" and element.text:
            base = element.text.strip()
    for element in root.iter():
        if local(element.tag) == "friendlyName" and name is None:
            name = (element.text or "").strip()
        if local(element.tag) == "service":
            fields = {local(child.tag): (child.text or "").strip() for child in element}
            if "serviceType" in fields and "controlURL" in fields:
                kind = fields["serviceType"].rsplit(":", 1)[0] + ":"
                services.setdefault(kind, (fields["serviceType"], urllib.parse.urljoin(base, fields["controlURL"])))
    return name, services


def soap(service, action, arguments):
    """Sends the action to a (service type, control address) pair."""
    service, control = service
    body = ('<?xml version="1.0"?><s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/" '
            's:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/"><s:Body><u:%s xmlns:u="%s">%s</u:%s>'
            '</s:Body></s:Envelope>') % (action, service, "".join(
                "<%s>%s</%s>" % (k, html.escape(str(v)), k) for k, v in arguments), action)
    status, _, data = request("POST", control, body.encode(), {
        "Content-Type": 'text/xml; charset="utf-8"', "SOAPACTION": '"%s#%s"' % (service, action)})
    answer = {}
    if status == 200:
        for element in ET.fromstring(data).iter():
            if not list(element):
                answer[local(element.tag)] = element.text or ""
    else:
        match = re.search(rb"<errorCode>(\d+)</errorCode>", data)
        answer["error"] = match.group(1).decode() if match else str(status)
    return answer


def mime_of(protocol_info):
    fields = protocol_info.split(":")
    return fields[2] if len(fields) >= 3 else "(none)"


def check_address(uri, metadata, out):
    """Asks the address as a renderer does: HEAD, then a ranged GET."""
    if not uri.startswith("http://"):
        return
    try:
        head_status, head_type, _ = request("HEAD", uri)
        get_status, get_type, _ = request("GET", uri, headers={"Range": "bytes=0-1"})
    except OSError as error:
        out("address: unreachable (%s)" % error)
        return
    info = re.search(r'protocolInfo="([^"]*)"', html.unescape(metadata or ""))
    out("address: HEAD %d Content-Type %s; GET bytes=0-1 %d Content-Type %s; metadata %s" % (
        head_status, head_type, get_status, get_type, mime_of(info.group(1)) if info else "(none)"))


def servers_at(bind, host):
    """The locations of the media servers at `host`, searched for again until one answers."""
    end = time.monotonic() + HANG_LIMIT
    while True:
        found = [location for location in search(bind, "urn:schemas-upnp-org:device:MediaServer:1")
                 if urllib.parse.urlsplit(location).hostname == host]
        if found or time.monotonic() > end:
            return found


def browse_servers(bind, host, out):
    """Browses every media server at `host` as a control point does."""
    locations = servers_at(bind, host)
    if not locations:
        out("media server at %s: none answered a search within %d s" % (host, HANG_LIMIT))
    for location in locations:
        try:
            name, services = describe(location)
            if CDS not in services or CMS not in services:
                out("media server %s: no ContentDirectory or ConnectionManager" % name)
                continue
            info = soap(services[CMS], "GetProtocolInfo", [])
            out("media server %s: GetProtocolInfo Source %s" % (name, "has audio/wav" if "audio/wav" in info.get(
                "Source", "") else info.get("Source", info.get("error"))))
            for flag in ("BrowseMetadata", "BrowseDirectChildren"):
                answer = soap(services[CDS], "Browse", [("ObjectID", "0"), ("BrowseFlag", flag), ("Filter", "*"),
                                                             ("StartingIndex", 0), ("RequestedCount", 0),
                                                             ("SortCriteria", "")])
                if "error" in answer:
                    out("media server %s: %s error %s" % (name, flag, answer["error"]))
                    continue
                out("media server %s: %s NumberReturned %s TotalMatches %s" % (
                    name, flag, answer.get("NumberReturned"), answer.get("TotalMatches")))
                for item in re.finditer(r"<item .*?</item>", answer.get("Result", ""), re.S):
                    title = re.search(r"<dc:title>(.*?)</dc:title>", item.group(0))
                    res = re.search(r'<res protocolInfo="([^"]*)"[^>]*>(.*?)</res>', item.group(0))
                    if not res:
                        continue
                    uri = html.unescape(res.group(2))
                    head_status, head_type, _ = request("HEAD", uri)
                    out("media server item: %s %s; HEAD %d Content-Type %s" % (
                        html.unescape(title.group(1)) if title else "?", mime_of(html.unescape(res.group(1))),
                        head_status, head_type))
        except (OSError, ET.ParseError) as error:
            out("media server at %s: %s" % (location, error))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bind", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--ready", required=True)
    parser.add_argument("--name", default="")
    parser.add_argument("--once", action="store_true")
    args = parser.parse_args()
    log = open(args.log, "a", buffering=1, encoding="utf-8")

    def out(line):
        log.write(line + "\n")

    signal.signal(signal.SIGTERM, lambda *_: os._exit(0))
    control = None
    while control is None:
        for location in search(args.bind, "urn:schemas-upnp-org:device:MediaRenderer:1"):
            try:
                name, services = describe(location)
            except (OSError, ET.ParseError):
                continue
            if AVT in services and (not args.name or name == args.name):
                control = services[AVT]
                out("renderer found: %s" % name)
                break
    open(args.ready, "w").close()
    if args.once:
        return
    seen = {}

    def note(key, value):
        if value and seen.get(key) != value:
            seen[key] = value
            out("renderer transport: %s: %s" % (key, value))
            return True
        return False

    while True:
        try:
            media = soap(control, "GetMediaInfo", [("InstanceID", 0)])
            uri = media.get("CurrentURI", "")
            if note("AVTransportURI", uri):
                seen.pop("CurrentTrackDuration", None)
                check_address(uri, media.get("CurrentURIMetaData", ""), out)
                host = urllib.parse.urlsplit(uri).hostname
                if host == args.bind:
                    browse_servers(args.bind, host, out)
            note("TransportState", soap(control, "GetTransportInfo", [("InstanceID", 0)]).get("CurrentTransportState"))
            duration = soap(control, "GetPositionInfo", [("InstanceID", 0)]).get("TrackDuration", "")
            if duration not in ("", "0:00:00", "00:00:00", "NOT_IMPLEMENTED"):
                note("CurrentTrackDuration", duration)
        except (OSError, ET.ParseError):
            pass
        time.sleep(0.2)


if __name__ == "__main__":
    main()
