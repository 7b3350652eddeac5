# Sourced by the host test drivers: nothing the app asks goes beyond this machine, a name lookup
# included. A request to another host goes to a proxy that is not there and fails at once; loopback
# never takes a proxy, and the casting sandbox's pair is reached directly. The tests' main sets the
# same.
export all_proxy=http://127.0.0.1:9
export no_proxy=localhost,127.0.0.0/8,::1,10.231.0.0/24
