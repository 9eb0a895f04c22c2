# Copies an issue directory into the site and writes its files.txt, the list
# the page fetches (a static host lists no directories): cmake -DFROM=dir
# -DTO=dir -P site.cmake
file(REMOVE_RECURSE ${TO})
file(MAKE_DIRECTORY ${TO})
file(GLOB_RECURSE names RELATIVE ${FROM} ${FROM}/*)
list(SORT names)
set(listing "")
foreach(name ${names})
  configure_file(${FROM}/${name} ${TO}/${name} COPYONLY)
  string(APPEND listing "${name}\n")
endforeach()
file(WRITE ${TO}/files.txt "${listing}")
