#pragma once
// The time zone read once. With TZ unset, the C library looks at /etc/localtime again on every local
// time the program works out (each log line, each date shown: about a thousand a bank switch); naming
// that same file in TZ makes it read the zone once, and every time shown or logged stays the same.

// Sets TZ to ":/etc/localtime" when it is unset (an empty or explicit TZ is left as it is). To be called
// at the very start of main, before any thread runs: the environment is not safe to change later.
// A change of the machine's zone is then seen at the next start of the program.
void FixeFuseauHoraire();
