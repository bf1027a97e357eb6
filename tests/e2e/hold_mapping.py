# Usage: python3 hold_mapping.py FILE
#
# Maps FILE as the dynamic loader maps a library, private and read-only, reads
# the mapping whole and writes "mapped" to standard output. Once a line or the
# end comes on standard input, it reads the mapping again and exits with status
# 0 if it still holds the bytes first read, 1 if not. A file shortened under
# the mapping ends it with SIGBUS instead, as it ends a viewer whose library a
# copy truncates.
import mmap
import sys

path = sys.argv[1]
with open(path, "rb") as file:
    mapping = mmap.mmap(file.fileno(), 0, flags=mmap.MAP_PRIVATE, prot=mmap.PROT_READ)
held = mapping[:]
print("mapped", flush=True)
sys.stdin.readline()
if mapping[:] != held:
    sys.exit(f"the mapping of {path} no longer holds the bytes it held when mapped")
