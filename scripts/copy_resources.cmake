# Copies the program folder's resources beside the executables. file(COPY) keeps the files'
# times and skips a file already there with the same time, so a build rewrites only what
# changed: tests running meanwhile never read a language file or picture half written.
file(COPY "${SRC}/" DESTINATION "${DST}")
