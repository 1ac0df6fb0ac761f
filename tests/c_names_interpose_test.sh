#!/usr/bin/env bash
# The library's random, rand, srandom and srand take the C library's place
# in every object of a process that loads it, also in a library built
# against the C library alone (which asks for the C library's versions of
# the names): a seed given through the program reaches the draws of that
# library. Arguments: the library, a C compiler.
set -euo pipefail
lib=$1; cc=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/other.c" <<'C'
#include <stdlib.h>
int other_rand(void) { return rand(); }
long other_random(void) { return random(); }
C
cat >"$work/main.c" <<'C'
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
int other_rand(void);
long other_random(void);
int main(void) {
  /* The C library's own generator, to tell the two apart. */
  void* libc = dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD);
  void (*libc_srand)(unsigned) = (void (*)(unsigned))dlsym(libc, "srand");
  int (*libc_rand)(void) = (int (*)(void))dlsym(libc, "rand");
  if (!libc_srand || !libc_rand) return 2;
  libc_srand(7);
  int theirs = libc_rand();
  srand(7);
  int mine = rand();
  if (mine == theirs) {
    printf("the program draws from the C library's generator\n");
    return 1;
  }
  srand(7);
  int other = other_rand();
  srandom(9);
  long mine2 = random();
  srandom(9);
  long other2 = other_random();
  if (mine != other || mine2 != other2) {
    printf("the other library draws from another generator: %d/%d %ld/%ld\n", mine, other,
           mine2, other2);
    return 1;
  }
  return 0;
}
C
"$cc" -shared -fPIC -o "$work/libother.so" "$work/other.c"
# The other library comes first, so that nothing but the library's own
# definitions can make its references bind there.
"$cc" -o "$work/main" "$work/main.c" -L"$work" -lother "$lib" \
    -Wl,-rpath,"$work:$(dirname "$lib")" -ldl
"$work/main"
